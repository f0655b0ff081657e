// The FLIP deck: the import, the wave-form test and the stress-output patch on any bytes.
#include "main/flip/deck/flip_deck.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "fuzz/fuzz_support.h"

// Writes the bytes as the deck in the work folder, then runs import, wave-form test and stress
// patch on that one file. Two rules abort the run: a refused import leaves the project untouched,
// and a second patch changes nothing.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& dir = fuzzsupport::scratch();
    const std::filesystem::path work = flip::workFolder(dir);
    std::filesystem::create_directories(work);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzzsupport::writeFile(work / flip::kDeckFile, bytes);

    project::ProjectData project;
    const project::ProjectData before = project;
    if (!flip::readFlipDeck(work / flip::kDeckFile, project) && !(project == before)) {
        std::fprintf(stderr, "a refused deck changed the data\n");
        std::abort();
    }
    (void)flip::flipCalHasAccMaxCard(dir);
    // The count is the deck's own first byte, so it stays within 0 to 255: a deck starting with
    // "A" is patched with 65, an empty one with 0.
    const std::int32_t count = size > 0 ? data[0] : 0;
    (void)flip::patchFlipCalStressOutput(dir, count);
    // Patching the patched deck again must give the same deck.
    const std::string once = fuzzsupport::readFile(work / flip::kDeckFile);
    (void)flip::patchFlipCalStressOutput(dir, count);
    if (fuzzsupport::readFile(work / flip::kDeckFile) != once) {
        std::fprintf(stderr, "the patch is not stable\n");
        std::abort();
    }
    return 0;
}
