#include "main/waves/editor/wave_editor_filter.h"

#include <optional>

#include "calculator/exchange/input_files.h"
#include "calculator/exchange/output_files.h"
#include "common/cp932.h"
#include "common/filecase.h"

namespace waves::editor {
namespace {

// Holds the main window's SMAC_OUT out of the calculator's way and puts it back when the run
// ends, however it ends: the file the calculator wrote is removed first.
class SetAside {
public:
    explicit SetAside(std::filesystem::path dir) : m_dir(std::move(dir)) {}
    ~SetAside() { restore(); }
    SetAside(const SetAside&) = delete;
    SetAside& operator=(const SetAside&) = delete;

    common::Status take() {
        if (!common::existsNoCase(m_dir, merenix::kSmacOut)) return {};
        auto bytes = readSmacOutBytes(m_dir);
        if (!bytes) return bytes.error();
        if (auto saved = common::writeWorkFile(m_dir, kSavedResultName, *bytes); !saved)
            return saved;
        m_original = std::move(*bytes);
        common::removeNoCase(m_dir, merenix::kSmacOut);
        if (common::existsNoCase(m_dir, merenix::kSmacOut)) {
            // Could not be moved aside: leave it exactly as it was and do not run.
            m_original.reset();
            const auto file = common::findNoCase(m_dir, merenix::kSmacOut);
            return common::fail(file.filename().string() + " を退避できません（削除できません）。",
                                file.string());
        }
        return {};
    }

    void restore() {
        if (m_restored) return;
        m_restored = true;
        common::removeNoCase(m_dir, merenix::kSmacOut);
        if (m_original)
            common::writeFileAtomic(m_dir / merenix::kSmacOut, *m_original, common::FileRole::Work);
    }

private:
    std::filesystem::path m_dir;
    std::optional<std::string> m_original;
    bool m_restored = false;
};

}  // namespace

common::Result<std::vector<double>> runEditorFilter(const std::filesystem::path& dir,
                                                    std::span<const double> samples, double dt,
                                                    const CalculatorRun& runCalculator) {
    SetAside aside(dir);
    if (auto taken = aside.take(); !taken) return taken.error();
    if (auto written = merenix::writeSmacInputs(dir, samples.size(), samples, dt); !written)
        return written.error();
    if (samples.empty()) return common::fail("波形がありません");
    if (!(dt >= 0.0001)) return common::fail("時間間隔が 0.0001 秒未満です");

    std::optional<int> code = runCalculator();
    if (!code) return common::fail("Merenix を起動できません");
    if (*code != 0) return common::fail("Merenix の終了コード " + std::to_string(*code));

    // Whatever SMAC_OUT exists now was written by this run: the main window's is set aside.
    auto bytes = readSmacOutBytes(dir);
    if (!bytes) return bytes.error();
    const auto result = dir / kEditorResultName;
    if (auto saved = common::writeWorkFile(dir, kEditorResultName, *bytes); !saved)
        return saved.error();
    aside.restore();
    return filteredRecord(common::cp932ToUtf8(*bytes), result, samples.size());
}

void removeEditorFilterFiles(const std::filesystem::path& dir) {
    common::removeNoCase(dir, kEditorResultName);
    common::removeNoCase(dir, kSavedResultName);
}

}  // namespace waves::editor
