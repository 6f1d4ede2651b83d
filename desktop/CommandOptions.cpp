#include "desktop/CommandOptions.h"

#include "desktop/MessageText.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace vocalino {

bool CommandOptions::parseFrame(const std::string& text, int* width, int* height) {
    auto x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    auto number = [](const std::string& s, int* out) {
        if (s.empty() || s.size() > 5) return false;
        for (char c : s) {
            if (c < '0' || c > '9') return false;
        }
        *out = std::atoi(s.c_str());
        // As large as real displays come; a larger frame only costs memory.
        return *out >= 1 && *out <= 8192;
    };
    return number(text.substr(0, x), width) && number(text.substr(x + 1), height);
}

bool CommandOptions::parse(const std::vector<std::string>& args, std::string* error,
                           const std::vector<std::string>& valueOptions) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string* out, bool isPath = false) {
            const std::string* next = i + 1 < args.size() ? &args[i + 1] : nullptr;
            *error = valueProblem(a, next, isPath);
            if (!error->empty()) return false;
            *out = args[++i];
            return true;
        };
        if (a == "--") {
            rest.insert(rest.end(), args.begin() + static_cast<long>(i), args.end());
            break;
        } else if (std::find(valueOptions.begin(), valueOptions.end(), a) != valueOptions.end()) {
            std::string v;
            if (!value(&v)) return false;
            rest.push_back(a);
            rest.push_back(v);
        } else if (a == "--settings") {
            if (!value(&settingsFile, true)) return false;
            settingsGiven = true;
        } else if (a == "--resources") {
            if (!value(&resources, true)) return false;
        } else if (a == "--system-language") {
            if (!value(&systemLanguage)) return false;
        } else if (a == "--frame") {
            std::string f;
            if (!value(&f)) return false;
            if (!parseFrame(f, &frameWidth, &frameHeight)) {
                *error =
                    "bad frame size \"" + MessageText::shown(f) +
                    "\": give it as WIDTHxHEIGHT in pixels, e.g. 640x960, at most 8192 on a side";
                return false;
            }
        } else if (a == "--no-java") {
            noJava = true;
        } else if (a == "--help" || a == "-h") {
            help = true;
        } else if (a == "--version") {
            version = true;
        } else if (a == "--verbose") {
            verbose = true;
        } else if (a == "--json") {
            json = true;
        } else if (a == "--play") {
            play = true;
        } else {
            rest.push_back(a);
        }
    }
    return true;
}

int CommandOptions::parseForCommand(const char* command, const char* help,
                                    const std::vector<std::string>& args,
                                    const std::vector<std::string>& valueOptions) {
    std::string error;
    if (!parse(args, &error, valueOptions)) {
        std::fprintf(stderr, "vocalino %s: %s\n", command, error.c_str());
        return 2;
    }
    if (this->help) {
        std::fputs(help, stdout);
        std::fputs(commonHelp(), stdout);
        return 0;
    }
    if (version) {
        std::printf("vocalino %s\n", VOCALINO_VERSION);
        return 0;
    }
    return -1;
}

std::string CommandOptions::valueProblem(const std::string& option, const std::string* value,
                                         bool isPath) {
    if (!value || (value->size() > 2 && value->compare(0, 2, "--") == 0) || *value == "--") {
        return "option " + option + " needs a value";
    }
    if (isPath && value->empty()) return "option " + option + " needs a file name, not \"\"";
    return std::string();
}

bool CommandOptions::takeValue(const char* command, size_t* i, std::string* value,
                               bool isPath) const {
    const std::string* next = *i + 1 < rest.size() ? &rest[*i + 1] : nullptr;
    const std::string problem = valueProblem(rest[*i], next, isPath);
    if (!problem.empty()) {
        std::fprintf(stderr, "vocalino %s: %s\n", command, problem.c_str());
        return false;
    }
    *value = rest[++*i];
    return true;
}

const char* CommandOptions::commonHelp() {
    return "Common options:\n"
           "  --settings FILE         the settings file\n"
           "  --resources DIR         the resource folder (or VOCALINO_RESOURCES)\n"
           "  --system-language CODE  the system language, e.g. zh_CN.UTF-8\n"
           "  --frame WxH             the device frame in pixels (default 640x960)\n"
           "  --no-java               run without the Java side\n"
           "  --verbose               diagnostics on stderr (or VOCALINO_VERBOSE=1)\n"
           "  --help, --version\n";
}

}  // namespace vocalino
