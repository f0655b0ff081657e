#pragma once
// The viewer's own page and drawing templates, checked before anything is laid out: a report
// laid out with a template missing or damaged would lack a table or show garbage in place of a
// number, so such a report is not made at all.
#include <filesystem>
#include <string>
#include <vector>

namespace pallodex {

// Whether `name` is one of the viewer's own templates (whatever its case).
bool isOwnTemplate(const std::string& name);

// What is wrong with the template `name` in `templateDir`; empty when it reads. A template
// reads when it is a regular file of the size it was made with, UTF-8 text without control
// characters, every line ended by CR LF; a drawing starts with its own name and its size line.
std::string templateFault(const std::filesystem::path& templateDir, const std::string& name);

// The viewer's templates that the chapters use: table heads, pages that are not data pages of
// the program folder, the layouts the data pages name, drawings that the program folder does
// not hold. Each once, in the order first used.
std::vector<std::string> neededTemplates(const std::filesystem::path& programDir,
                                         const std::vector<std::string>& chapters);

struct TemplateFault {
    std::string name;
    std::string fault;
};

// The faults of the templates that the chapters use.
std::vector<TemplateFault> checkTemplates(const std::filesystem::path& programDir,
                                          const std::filesystem::path& templateDir,
                                          const std::vector<std::string>& chapters);

}  // namespace pallodex
