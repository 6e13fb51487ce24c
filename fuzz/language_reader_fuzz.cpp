// The language file reader and the program values put into its texts: the input up
// to a zero byte is the language file, the lines after it the five program values.
#include "fuzz/fuzz_support.h"
#include "installer/common/ini.h"
#include "installer/setup/language.h"
#include "installer/setup/script.h"
#include "installer/setup/texts.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = fuzz::AsText(data, size);
    const std::size_t split = input.find('\0');
    const std::string language = input.substr(0, split);
    installer::IniClear();
    installer::ScriptSettingsRecord() = {};
    if (split != std::string::npos) {
        auto& script = installer::ScriptSettingsRecord();
        std::string* values[] = {&script.programName, &script.programVersion,
                                 &script.programWebsite, &script.supportEmail, &script.companyName};
        std::size_t at = split + 1;
        for (std::string* value : values) {
            if (at > input.size()) break;
            const std::size_t end = std::min(input.find('\n', at), input.size());
            *value = input.substr(at, end - at);
            at = end + 1;
        }
    }
    if (installer::LoadLanguage(language) == 1) {
        (void)installer::ApplyProgramValues(); // a refusal leaves the texts as they were
        for (int n = 0; n <= installer::InstallerTextCount() + 1; ++n)
            (void)installer::InstallerText(n);
    }
    installer::IniClear();
    const std::vector<installer::LanguageFile> files = {{"English", language}, {"", input}};
    (void)installer::FindLanguage(files, "english");
    return 0;
}
