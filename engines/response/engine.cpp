#include "engines/response/engine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <future>
#include <mutex>
#include <span>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "common/cp932.h"
#include "common/cp932_builtin.h"
#include "common/filecase.h"
#include "engines/response/exchange/engine_input.h"
#include "engines/response/exchange/files.h"
#include "engines/response/exchange/no_fill_allocator.h"
#include "engines/response/iteration.h"
#include "engines/response/parallel.h"
#include "engines/response/results.h"

namespace dravolt {

namespace {

class WriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Confined to one core, a thread of its own overlaps nothing: the work it would take is done
// where it is asked for, without the cost of starting one.
bool oneCore() {
    static const bool one = workerCount() == 1;
    return one;
}

// The first writes of the record files, on one thread of their own (starting a thread costs a
// fifth of a millisecond or more). wait() waits for them; any thread may call it.
class FirstWrites {
public:
    ~FirstWrites() { wait(); }
    template <class Fn>
    void start(Fn fn) {
        wait();
        if (oneCore())
            fn();
        else
            m_thread = std::thread(std::move(fn));
    }
    void wait() {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_thread.joinable()) m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::thread m_thread;
};

// A sequential record file: created when missing, left as it was until the first record is
// written, and then holding exactly the records of this run. Cutting off a large file of an
// earlier run frees its pages, tens of milliseconds of work for the system: the file is opened
// at the first write as before (a file that cannot be opened stops the run there), but the
// cutting off and that first write run on another thread while the run goes on (begin() and
// writeFirst() for the headers, which Files hands to one thread; append() starts one of its own
// when a file's first record comes later); every later write, the close and settle() wait for
// them first.
//
// Later records are held back and written about a megabyte at once, always whole records: the
// system takes a large write into fewer, larger pages of its cache, for less than as many
// record-sized ones cost it. Records handed on together that make a large write by themselves
// are not held: they go out at once, after those held, in one write straight from their
// writers (a copy of them would cost its time and a megabyte of fresh memory a file). A run
// that stops on a fault still leaves every record it appended (the destructor writes those
// held); the file never ends inside a record.
class RecordFile {
public:
    RecordFile(const std::filesystem::path& folder, const std::string& name)
        : m_path(common::findNoCase(folder, name)), m_name(name) {
        if (!std::filesystem::exists(m_path))
            std::ofstream(m_path, std::ios::binary | std::ios::app);
    }
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    ~RecordFile() {
        if (m_first.joinable()) m_first.join();
        if (m_fd < 0) return;
        // A run that stopped: the records appended before the fault are its results so far.
        // (Where the first write failed, the run has stopped for it.)
        if (!m_held.empty() && !m_firstFailed)
            (void)writeRecords(std::string_view(m_held.data(), m_held.size()));
        giveBackReserve();
        ::close(m_fd);
    }
    // Opens the file for its first records, which writeFirst() then writes on `writes`' thread.
    void begin(RecordWriter& w, FirstWrites& writes) {
        open();
        m_pending = std::string(w.bytes());
        m_headerBytes = static_cast<off_t>(m_pending.size());
        m_writes = &writes;
        w.clear();
    }
    void writeFirst() {
        m_firstFailed = !cutOff() || !writeRecords(m_pending);
        m_pending = std::string();
    }
    // Appends the records of the writers, in order, and clears the writers.
    void append(std::span<RecordWriter* const> records) {
        m_appended = true;
        if (m_fd < 0) {
            open();
            std::string first;
            for (RecordWriter* w : records) first += w->bytes();
            auto write = [this, first = std::move(first)] {
                m_firstFailed = !cutOff() || !writeRecords(first);
            };
            if (oneCore())
                write();
            else
                m_first = std::thread(std::move(write));
        } else {
            settle();
            size_t bytes = 0;
            for (RecordWriter* w : records) bytes += w->bytes().size();
            if (bytes >= kDirectBytes)
                writeWithHeld(records);
            else
                for (RecordWriter* w : records) hold(w->bytes());
        }
        for (RecordWriter* w : records) w->clear();
    }
    // Takes back every record appended: the file holds its headers again. (A file begun by its
    // first record, with no headers, is left empty; the engine always writes the headers.)
    void withdraw() {
        if (!m_appended) return;
        settle();
        m_held.clear();
        if (::ftruncate(m_fd, m_headerBytes) != 0 || ::lseek(m_fd, m_headerBytes, SEEK_SET) < 0)
            fail();
        // Cutting off also freed the blocks kept beyond the end.
        m_size = m_reserved = m_headerBytes;
        m_appended = false;
    }
    // The bytes of records the run will append if it finishes: the blocks for them are then set
    // aside at once, and none are left over to give back at the close. (Called before the first
    // record is appended.)
    void expect(size_t bytes) { m_expectedRecords = static_cast<off_t>(bytes); }
    // Writes the records held back.
    void flush() {
        if (m_fd < 0) return;
        settle();
        writeHeld();
    }
    // Reports a failure of the first write.
    void settle() {
        if (m_writes) m_writes->wait();
        if (m_first.joinable()) m_first.join();
        if (std::exchange(m_firstFailed, false)) fail();
    }
    void close() {
        if (m_fd < 0) return;
        flush();
        giveBackReserve();
        const int fd = std::exchange(m_fd, -1);
        if (::close(fd) != 0) fail();
    }

private:
    // Records handed on together from this size on are written at once (see above).
    static constexpr size_t kDirectBytes = size_t(256) << 10;

    void open() {
        m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        // The file of another user's run (a program folder two users share) is made anew, empty
        // and this user's, where the folder lets this one write: the run writes it whole anyway.
        if (m_fd < 0 && (errno == EACCES || errno == EPERM) &&
            common::writeFileAtomic(m_path, std::string_view(), common::FileRole::Work))
            m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        if (m_fd < 0) fail();
    }
    [[noreturn]] void fail() { throw WriteError(m_name + ": the file cannot be written"); }
    // The blocks kept for records that did not come go back (a run that stopped early has set
    // aside the disk for all of its records): cutting the file off at its own length frees them
    // and leaves the records as they are. (Where that fails the file is whole all the same, only
    // larger on the disk.)
    void giveBackReserve() {
        struct stat st {};
        if (m_reserved > m_size && ::fstat(m_fd, &st) == 0) (void)::ftruncate(m_fd, st.st_size);
    }
    void hold(std::string_view bytes) {
        // A megabyte held stays in the processor's caches until it is written; more gain
        // nothing.
        constexpr size_t kHeldBytes = size_t(1) << 20;
        if (m_held.size() + bytes.size() > kHeldBytes) writeHeld();
        if (bytes.size() >= kHeldBytes) {
            if (!writeRecords(bytes)) fail();
            return;
        }
        if (m_held.capacity() == 0) m_held.reserve(kHeldBytes);
        const size_t at = m_held.size();
        m_held.resize(at + bytes.size());
        std::memcpy(m_held.data() + at, bytes.data(), bytes.size());
    }
    // The records held, then those of the writers, in one write.
    void writeWithHeld(std::span<RecordWriter* const> records) {
        std::vector<std::string_view> pieces;
        pieces.reserve(records.size() + 1);
        if (!m_held.empty()) pieces.emplace_back(m_held.data(), m_held.size());
        for (RecordWriter* w : records)
            if (!w->bytes().empty()) pieces.push_back(w->bytes());
        const bool written = writeRecords(pieces);
        m_held.clear();
        if (!written) fail();
    }
    void writeHeld() {
        if (m_held.empty()) return;
        const bool written = writeRecords(std::string_view(m_held.data(), m_held.size()));
        m_held.clear();
        if (!written) fail();
    }
    // Empties the file of an earlier run. A file that is empty already (the main program
    // removes the old results before a run) is left alone: cutting off even an empty file
    // makes the system write all of the new one out when it is closed, as for a file replaced
    // in place.
    bool cutOff() const {
        struct stat st {};
        if (::fstat(m_fd, &st) == 0 && st.st_size == 0) return true;
        return ::ftruncate(m_fd, 0) == 0;
    }
    // Writes records at the end of the file. The disk blocks for them are set aside ahead, some
    // megabytes at a time, without changing the file's length (a stopped run leaves no length
    // beyond its records): written into blocks set aside, a page costs the system less than one
    // whose block it has yet to reserve, and the largest models write tens of megabytes. Small
    // files are written as they come.
    bool writeRecords(std::string_view bytes) { return writeRecords({&bytes, 1}); }
    bool writeRecords(std::span<const std::string_view> pieces) {
        constexpr off_t kReserveFrom = off_t(256) << 10;
        constexpr off_t kReserveAhead = off_t(8) << 20;
        off_t end = m_size;
        for (std::string_view piece : pieces) end += static_cast<off_t>(piece.size());
#ifdef FALLOC_FL_KEEP_SIZE
        if (end > m_reserved && end >= kReserveFrom && !m_noReserve) {
            // From a boundary of the largest blocks on, past the bytes already written: the
            // blocks of those are the system's to place.
            constexpr off_t kBlock = off_t(64) << 10;
            const off_t from = (std::max(m_reserved, m_size) + kBlock - 1) / kBlock * kBlock;
            const off_t expectedEnd = m_headerBytes + m_expectedRecords;
            const off_t to = m_expectedRecords > 0 && expectedEnd >= end
                                 ? expectedEnd
                                 : end + std::min(end, kReserveAhead);
            if (to <= from || ::fallocate(m_fd, FALLOC_FL_KEEP_SIZE, from, to - from) == 0) {
                m_reserved = std::max(m_reserved, to);
            } else {
                // The file system cannot (or the disk is full): plain writes. A reservation that
                // failed part way may have set blocks aside all the same: the close gives back
                // whatever lies beyond the records.
                m_noReserve = true;
                m_reserved = std::max(m_reserved, to);
            }
        }
#endif
        if (!writeAll(pieces)) return false;
        m_size = end;
        return true;
    }
    bool writeAll(std::span<const std::string_view> pieces) const {
        std::vector<iovec> left;
        left.reserve(pieces.size());
        for (std::string_view piece : pieces)
            if (!piece.empty())
                left.push_back(iovec{const_cast<char*>(piece.data()), piece.size()});
        size_t next = 0;
        while (next < left.size()) {
            const int count = static_cast<int>(std::min<size_t>(left.size() - next, IOV_MAX));
            ssize_t n = ::writev(m_fd, left.data() + next, count);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            // A write cut short goes on where it stopped.
            for (; next < left.size() && static_cast<size_t>(n) >= left[next].iov_len; ++next)
                n -= static_cast<ssize_t>(left[next].iov_len);
            if (n > 0) {
                left[next].iov_base = static_cast<char*>(left[next].iov_base) + n;
                left[next].iov_len -= static_cast<size_t>(n);
            }
        }
        return true;
    }

    std::filesystem::path m_path;
    std::string m_name;
    std::string m_pending;
    std::vector<char, NoFillAllocator<char>> m_held;  // records appended, not yet written
    FirstWrites* m_writes = nullptr;
    int m_fd = -1;
    off_t m_headerBytes = 0;
    off_t m_size = 0;             // bytes written by this run
    off_t m_reserved = 0;         // blocks set aside up to here
    off_t m_expectedRecords = 0;  // the records' bytes of a finished run, or 0: not known
    bool m_noReserve = false;
    bool m_appended = false;
    std::thread m_first;
    bool m_firstFailed = false;
};

// One piece of work on a thread of its own, or, where `here` says so, done at once on this one.
// wait() waits for it and passes its exception on; the destructor waits too, so the thread
// never outlives what it works on.
class Background {
public:
    template <class Fn>
    explicit Background(Fn fn, bool here = false) {
        auto guarded = [this, fn = std::move(fn)]() mutable {
            try {
                fn();
            } catch (...) {
                m_error = std::current_exception();
            }
        };
        if (here)
            guarded();
        else
            m_thread = std::thread(std::move(guarded));
    }
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;
    ~Background() {
        if (m_thread.joinable()) m_thread.join();
    }
    // Any thread may wait, several at once; each of them gets the exception.
    void wait() {
        std::lock_guard<std::mutex> lock(m_waitMutex);
        if (m_thread.joinable()) m_thread.join();
        if (m_error) std::rethrow_exception(m_error);
    }

private:
    std::mutex m_waitMutex;
    std::exception_ptr m_error;
    std::thread m_thread;
};

[[noreturn]] void cannotWrite(const std::string& name) {
    throw WriteError(name + ": the file cannot be written");
}

void consoleLine(std::ostream& console, const std::string& utf8) {
    console << common::utf8ToCp932Builtin(utf8) << "\r\n";
    console.flush();
}

struct Files {
    explicit Files(const std::filesystem::path& folder)
        : accel(folder, kAccelFile), stras(folder, kStrasFile), acce2(folder, kAcce2File) {
        // TRANS is opened with the record files: it exists from the start of a run.
        const auto trans = common::findNoCase(folder, kTransFile);
        if (!std::filesystem::exists(trans)) std::ofstream(trans, std::ios::binary | std::ios::app);
    }
    // Every write is done before the files close.
    ~Files() { firstWrites.wait(); }
    // Header records go out as soon as they are complete, so a stopped run leaves them.
    void flushHeaders(RecordHeaders& h) {
        std::vector<RecordFile*> begun;
        // What was begun is written, also when a later file cannot be opened.
        const auto writeBegun = [&] {
            if (!begun.empty())
                firstWrites.start([begun] {
                    for (RecordFile* file : begun) file->writeFirst();
                });
        };
        try {
            if (h.accelWritten && !h.accel.bytes().empty()) {
                RecordWriter copy = h.accel;
                accel.begin(copy, firstWrites);
                begun.push_back(&accel);
                acce2.begin(h.accel, firstWrites);
                begun.push_back(&acce2);
            }
            if (h.stressWritten && !h.stress.bytes().empty()) {
                stras.begin(h.stress, firstWrites);
                begun.push_back(&stras);
            }
        } catch (...) {
            writeBegun();
            throw;
        }
        writeBegun();
    }
    // Reports a failure of the header writes, in the order they were made.
    void settle() {
        accel.settle();
        acce2.settle();
        stras.settle();
    }
    // Every record appended is in its file.
    void flush() {
        accel.flush();
        stras.flush();
        acce2.flush();
    }
    void close() {
        accel.close();
        stras.close();
        acce2.close();
    }
    RecordFile accel, stras, acce2;
    FirstWrites firstWrites;  // last: its thread ends before the files close
};

// A column can be legal and still overflow single precision (a very soft layer, or an output
// point far below its layer top, makes the wave-number exponentials overflow). Its results are
// not numbers: the run stops with them unwritten rather than hand NaN or asterisks on.
[[noreturn]] void refuseResponse() {
    throw EngineStop(
        "INPUT ERROR: the response of this column is not a finite number (a layer too soft or "
        "an output point too deep for the computation)",
        kRefusedExitCode);
}

bool allFinite(std::span<const float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// The values the text results are made of (a value too wide for its field still prints as
// asterisks, as fixed-format output does; one that is not a number must not).
bool iterationFinite(const IterationResult& it) {
    return allFinite(it.maxStrain) && allFinite(it.relativeChange) &&
           allFinite(it.dominantFrequency) && allFinite(it.ratio) && allFinite(it.damping) &&
           allFinite(it.trans) && std::isfinite(it.largestChange);
}

bool surfaceFinite(const ResponseResults& res) {
    return allFinite(res.aIn) && allFinite(res.aOut) && allFinite(res.dOut) &&
           allFinite(res.periods) && allFinite(res.saIn) && allFinite(res.saOut) &&
           allFinite(res.baseDisplacement);
}

bool layersFinite(const ResponseResults& res) {
    return std::all_of(res.layers.begin(), res.layers.end(), [](const LayerMaxima& m) {
        return std::isfinite(m.acceleration) && std::isfinite(m.displacement) &&
               std::isfinite(m.relativeDisplacement) && std::isfinite(m.shearStress);
    });
}

void scaleToTarget(EngineInput& in) {
    trend(in.samples, in.dt);
    if (in.targetPeak == 0.0f) return;
    const float peak = wmax(in.samples);
    // A record that is all zeros after the trend removal has nothing to scale.
    if (peak == 0.0f) return;
    const float factor = in.targetPeak / peak;
    for (float& v : in.samples) v *= factor;
}

int respond(const std::filesystem::path& folder, std::ostream& console, Files& files,
            EngineInput& in);

int run(const std::filesystem::path& folder, std::ostream& console) {
    // A run that was killed while it staged its text files leaves the staged copies behind; the
    // next run takes them away, as it replaces the files themselves.
    common::StagedFile::removeLeftovers(folder);
    Files files(folder);
    EngineInput in;
    RecordHeaders headers;
    common::Status read;
    try {
        read = readEngineFiles(folder, in, headers);
    } catch (...) {
        files.flushHeaders(headers);
        files.settle();
        throw;
    }
    files.flushHeaders(headers);
    if (!read) {
        files.settle();
        consoleLine(console, read.error().message);
        return engineExitCode(read.error());
    }
    console << kAnalysingLine << "\r\n";
    console.flush();
    try {
        return respond(folder, console, files, in);
    } catch (...) {
        // A header that could not be written is the first fault of the run.
        files.settle();
        throw;
    }
}

int respond(const std::filesystem::path& folder, std::ostream& console, Files& files,
            EngineInput& in) {
    scaleToTarget(in);
    const FftPlan plan(transformLength(in.ndata));
    // Threads pay only with enough work in a pass: starting one costs a fifth of a millisecond
    // or more, and a small model's pass takes well under a millisecond. One worker for every
    // 65536 lines times layers of a pass, and not fewer than two where there are two cores. A
    // line of the strain-interpolating method, with its curve values and a second transform per
    // layer, counts half as much again.
    const long long passWork =
        static_cast<long long>(in.ns) * (plan.size() / 2 + 1) * (in.shakeMethod() ? 2 : 3) / 2;
    const int workers =
        std::min(workerCount(), static_cast<int>(std::max(2LL, (passWork + 65535) / 65536)));
    IterationResult it = runIteration(in, in.samples, plan, workers);

    ResponseResults res = computeSurface(in, in.samples, it, plan, workers);
    if (!iterationFinite(it) || !surfaceFinite(res)) refuseResponse();
    // Nothing goes out before the record headers are in their files.
    files.settle();
    // The text files and the listing go out (each text file synced to the disk) on a thread of
    // their own while the output points are computed. The points' records and everything after
    // them wait for them, so the files are written in the same order as ever and a failed write
    // still stops the run before any record. TRANS is put in place only at the end of the run,
    // after SOEP_ANS (a run that stops leaves it as it was). The listing, the longest of the
    // texts, is made up in pieces of whole lines, one a worker.
    const int listingPieces = std::max(workers, 4);
    std::vector<std::string> listing(listingPieces);
    std::string waveAns, acspAns;
    common::StagedFile transFile(common::FileRole::Work);
    bool transStaged = false;
    std::promise<void> madeUp, placed;
    const std::shared_future<void> inPlace = placed.get_future().share();
    Background texts([&, made = madeUp.get_future()]() mutable {
        // EPSMAX and TRANS need only the iteration: they go to the disk while the others are
        // made up. The files are put in place in the order they were always written in.
        common::StagedFile epsmaxFile(common::FileRole::Work), waveFile(common::FileRole::Work),
            acspFile(common::FileRole::Work);
        bool epsmaxStaged = false, waveStaged = false, acspStaged = false;
        try {
            // Each file is synced on a thread of its own: the disk takes the syncs together.
            // (On one core one after the other, on this thread: it is not the one that computes.)
            Background stageEpsmax(
                [&] {
                    epsmaxStaged =
                        epsmaxFile.stage(common::findNoCase(folder, kEpsmaxFile), epsmaxText(it));
                },
                oneCore());
            Background stageTrans(
                [&] {
                    transStaged =
                        transFile.stage(common::findNoCase(folder, kTransFile), transText(it));
                },
                oneCore());
            made.get();
            Background stageAcsp(
                [&] {
                    if (in.spectrumFlag > 0)
                        acspStaged =
                            acspFile.stage(common::findNoCase(folder, kAcspAnsFile), acspAns);
                },
                oneCore());
            // Each text goes as soon as it is out: the points' records then take its memory
            // instead of fresh pages, each a fault and a page cleared by the system.
            for (std::string& piece : listing) {
                console.write(piece.data(), static_cast<std::streamsize>(piece.size()));
                std::string().swap(piece);
            }
            console.flush();
            waveStaged = waveFile.stage(common::findNoCase(folder, kWaveAnsFile), waveAns);
            std::string().swap(waveAns);
            stageAcsp.wait();
            std::string().swap(acspAns);
            stageEpsmax.wait();
            stageTrans.wait();
            if (!epsmaxStaged || !epsmaxFile.commit()) cannotWrite(kEpsmaxFile);
            if (!waveStaged || !waveFile.commit()) cannotWrite(kWaveAnsFile);
            if (in.spectrumFlag > 0 && (!acspStaged || !acspFile.commit()))
                cannotWrite(kAcspAnsFile);
        } catch (...) {
            placed.set_exception(std::current_exception());
            return;
        }
        placed.set_value();
        // The files these three replaced go while the output points are computed.
        epsmaxFile.release();
        waveFile.release();
        acspFile.release();
    });
    // The texts are made up side by side.
    try {
        parallelFor(2 + listingPieces, workers, [&](int which, int) {
            if (which == 0) waveAns = waveAnsText(in, res);
            if (which == 1 && in.spectrumFlag > 0) acspAns = acspAnsText(in, res);
            if (which < 2) return;
            const int piece = which - 2;
            const auto line = [&](int p) {
                return 1 + static_cast<int>(static_cast<long long>(in.ndata) * p / listingPieces);
            };
            listing[piece] = consoleListing(in, it, res, line(piece), line(piece + 1));
        });
    } catch (...) {
        madeUp.set_exception(std::current_exception());
        throw;
    }
    madeUp.set_value();

    const auto checked = [&inPlace](RecordFile& file) {
        return [&inPlace, &file](std::span<RecordWriter* const> records, bool finite) {
            inPlace.get();
            if (!finite) refuseResponse();
            file.append(records);
        };
    };
    RecordSinks sinks{checked(files.accel), checked(files.acce2), checked(files.stras),
                      [&] {
                          inPlace.get();
                          files.stras.withdraw();
                      },
                      [&](size_t accel, size_t acce2, size_t stras) {
                          files.accel.expect(accel);
                          files.acce2.expect(acce2);
                          files.stras.expect(stras);
                      }};
    computePoints(in, it, plan, workers, res, sinks);
    // The records are all in their files before SOEP_ANS and TRANS, the run's last files, go
    // in place, as they always were.
    files.flush();
    // SOEP_ANS goes to the disk while the text thread puts its files in place; it follows them.
    const bool finite = layersFinite(res);
    common::StagedFile soepFile(common::FileRole::Work);
    const bool soepStaged = finite && soepFile.stage(common::findNoCase(folder, kSoepAnsFile),
                                                     soepAnsText(in, it, res));
    inPlace.get();
    if (!finite) refuseResponse();
    if (!soepStaged || !soepFile.commit()) cannotWrite(kSoepAnsFile);
    if (!transStaged || !transFile.commit()) cannotWrite(kTransFile);
    files.close();
    return 0;
}

}  // namespace

int runEngine(const std::filesystem::path& folder, std::ostream& console) {
    try {
        return run(folder, console);
    } catch (const EngineStop& stop) {
        consoleLine(console, stop.what());
        return stop.exitCode();
    } catch (const ReadError& e) {
        consoleLine(console, std::string("READ ERROR: ") + e.what());
        return 1;
    } catch (const std::exception& e) {
        consoleLine(console, std::string("ERROR: ") + e.what());
        return 1;
    }
}

}  // namespace dravolt
