/*
 * Turns a command line into CommandOptions by way of one table, kOptions, which drives the
 * parsing, the help text and the messages about misplaced options. findCommand takes the command's
 * name out of the arguments; parseForCommand lets CLI11 collect raw strings, reports options the
 * command does not take, then runs the rows' apply functions to check and store the values. Help
 * and version are answered last, so a bad option wins over them. A new option needs a row and a
 * field to store into, but no change to the parsing code.
 */
#include "desktop/CommandOptions.h"

#include "KpCCHelper/KpCCSoundNumber.h"
#include "desktop/MessageText.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>

namespace vocalino {
namespace {

// Commands as bits, for the rows' "does something for" sets.
constexpr unsigned bit(Command c) { return 1u << static_cast<unsigned>(c); }
constexpr unsigned kWindow = bit(Command::Window);
constexpr unsigned kKeys = bit(Command::Keys);
constexpr unsigned kSpeak = bit(Command::Speak);
constexpr unsigned kTerm = bit(Command::Term);
constexpr unsigned kScreenshot = bit(Command::Screenshot);
constexpr unsigned kAll = kWindow | kKeys | kSpeak | kTerm | kScreenshot;

// Stores an option's value; false with the reason why it cannot be one.
using Apply = bool (*)(CommandOptions& options, const std::string& value, std::string* why);

// A null value makes the parser register the row as a flag. The common field widens what is
// accepted but not what the help lists: keys accepts --frame, yet its help leaves it out because
// kKeys is not among that row's commands.
struct OptionRow {
    const char* name;   // "--voice"
    const char* value;  // what the value is, for the help ("zh|en|off"); nullptr for a flag
    const char* help;
    unsigned commands;  // the commands it does something for, listed in their help
    bool common;        // taken by every command, so one script can pass it to all
    Apply apply;
};

// For rows that take any text; the reason is left empty.
bool noProblem(std::string*) { return true; }

// A file or folder name: never empty.
bool pathValue(const std::string& value, std::string* why) {
    // The reason starts with "needs " on purpose: parseForCommand looks for that start and puts
    // the option's name in front.
    if (!value.empty()) return true;
    *why = "needs a file name, not \"\"";
    return false;
}

// The order of the rows is the order of the help lines and also the order in which given options
// are applied. The flags' functions return the assignment itself, which both stores true and
// reports success.
const OptionRow kOptions[] = {
    {"--settings", "FILE",
     "the settings file (default: the window and term use "
     "$XDG_CONFIG_HOME/vocalino/settings.json, the other commands keep settings in memory)",
     kAll, true,
     [](CommandOptions& o, const std::string& v, std::string* why) {
         // Stored before it is checked; an empty name still makes the parse end with status 2.
         o.settingsFile = v;
         o.settingsGiven = true;
         return pathValue(v, why);
     }},
    {"--resources", "DIR", "the resource folder (or VOCALINO_RESOURCES)", kAll, true,
     [](CommandOptions& o, const std::string& v, std::string* why) {
         o.resources = v;
         return pathValue(v, why);
     }},
    {"--system-language", "CODE", "the system language, e.g. zh_CN.UTF-8", kAll, true,
     [](CommandOptions& o, const std::string& v, std::string* why) {
         o.systemLanguage = v;
         return noProblem(why);
     }},
    {"--frame", "WxH", "the device frame in pixels (default 640x960)", kWindow | kScreenshot, true,
     [](CommandOptions& o, const std::string& v, std::string* why) {
         if (CommandOptions::parseFrame(v, &o.frameWidth, &o.frameHeight)) return true;
         *why = "bad frame size \"" + MessageText::shown(v) +
                "\": give it as WIDTHxHEIGHT in pixels, e.g. 640x960, at most 8192 on a side";
         return false;
     }},
    {"--no-java", nullptr, "run without the Java side", kWindow, true,
     [](CommandOptions& o, const std::string&, std::string*) { return o.noJava = true; }},
    {"--voice", "zh|en|off",
     "the voice language (default: Chinese on a Chinese system, else English); off is silent",
     kKeys | kSpeak | kScreenshot, false,
     [](CommandOptions& o, const std::string& v, std::string* why) {
         if (CommandOptions::parseVoice(v, &o.voice)) return true;
         *why = "unknown voice \"" + MessageText::shown(v) + "\"; use zh, en or off";
         return false;
     }},
    {"--sound", "on|off", "key sounds (default on)", kKeys | kScreenshot, false,
     [](CommandOptions& o, const std::string& v, std::string* why) {
         if (v == "on" || v == "off") {
             // Becomes 1 or 0, which keeps "off" apart from the -1 that means not given.
             o.sound = v == "on";
             return true;
         }
         *why = "--sound takes on or off, not \"" + MessageText::shown(v) + "\"";
         return false;
     }},
    {"--json", nullptr, "one JSON object per line", kKeys | kSpeak, false,
     [](CommandOptions& o, const std::string&, std::string*) { return o.json = true; }},
    {"--play", nullptr, "hear it on the audio device in real time", kKeys | kSpeak, false,
     [](CommandOptions& o, const std::string&, std::string*) { return o.play = true; }},
    {"--wav", "FILE",
     "render the phrases, one after the other, to a 16-bit WAV file (- for standard "
     "output, which then carries only the WAV)",
     kSpeak, false,
     [](CommandOptions& o, const std::string& v, std::string* why) {
         o.wavFile = v;
         return pathValue(v, why);
     }},
    {"--tree", nullptr, "print the scene graph as JSON on standard output", kScreenshot, false,
     [](CommandOptions& o, const std::string&, std::string*) { return o.tree = true; }},
    {"--plain", nullptr, "one line per change instead of drawing (for screen readers)", kTerm,
     false, [](CommandOptions& o, const std::string&, std::string*) { return o.plain = true; }},
    {"--verbose", nullptr, "diagnostics on stderr (or VOCALINO_VERBOSE=1)", kAll, true,
     [](CommandOptions& o, const std::string&, std::string*) { return o.verbose = true; }},
    {"--help", nullptr, "this help (also -h)", kAll, true,
     [](CommandOptions& o, const std::string&, std::string*) { return o.help = true; }},
    {"--version", nullptr, "the program's version", kAll, true,
     [](CommandOptions& o, const std::string&, std::string*) { return o.version = true; }},
};

// Indexed by the value of Command, so the order must follow the enum. The empty first name stands
// for the window, which has no word of its own.
const char* const kCommandNames[] = {"", "keys", "speak", "term", "screenshot"};

bool takes(const OptionRow& row, Command command) {
    return row.common || (row.commands & bit(command)) != 0;
}

// The row an argument names ("--voice", "--voice=zh", "-h"), or nullptr.
const OptionRow* rowOf(const std::string& arg) {
    // Without a '=', find gives npos and substr keeps the whole argument; "--voice=zh" is cut to
    // "--voice".
    const std::string name = arg == "-h" ? "--help" : arg.substr(0, arg.find('='));
    for (const OptionRow& row : kOptions) {
        if (name == row.name) return &row;
    }
    return nullptr;
}

// The commands a row belongs to, for "--tree is an option of screenshot".
std::string ownersOf(const OptionRow& row) {
    // Walks the command bits in enum order: --sound gives "keys and screenshot", and bit 0 is
    // spelled "the window" because its name is empty.
    std::string out;
    for (int c = 0; c < static_cast<int>(std::size(kCommandNames)); ++c) {
        if (!(row.commands & bit(static_cast<Command>(c)))) continue;
        if (!out.empty()) out += " and ";
        out += c == 0 ? "the window" : kCommandNames[c];
    }
    return out;
}

// Gives "vocalino speak: " for a named command and plain "vocalino: " for the window.
std::string prefix(Command command) {
    const char* name = CommandOptions::commandName(command);
    return *name ? std::string("vocalino ") + name + ": " : std::string("vocalino: ");
}

}  // namespace

const char* CommandOptions::commandName(Command command) {
    return kCommandNames[static_cast<int>(command)];
}

// Splits at the first 'x', so "1x2x3" fails on the second part, "2x3". Limiting each side to five
// digits keeps atoi within int. The outputs may be changed even when the result is false:
// "9000x10" writes 9000 to *width before the range check refuses it.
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

// Leaves *language as it was when the text is unknown.
bool CommandOptions::parseVoice(const std::string& text, int* language) {
    if (text == "zh") {
        *language = KpCCSoundNumberLanguageChinese;
    } else if (text == "en") {
        *language = KpCCSoundNumberLanguageEnglish;
    } else if (text == "off") {
        *language = KpCCSoundNumberLanguageNone;
    } else {
        return false;
    }
    return true;
}

// Looks for the first argument that is neither an option nor an option's value. If there is none,
// the command is the window and *rest is a full copy. On false, *word holds the unknown word and
// *rest is not touched.
bool CommandOptions::findCommand(const std::vector<std::string>& args, Command* command,
                                 std::vector<std::string>* rest, std::string* word) {
    *command = Command::Window;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--") break;  // the window takes no words
        if (!a.empty() && a[0] == '-') {
            // In "--voice zh speak" this steps over zh, while "--voice=zh" carries its value along
            // and needs no step. Unknown options are passed over here and stay in the arguments.
            // If the value is missing at the end, i just runs past the size and the loop stops.
            const OptionRow* row = rowOf(a);
            // An option's value is never taken for the command's name.
            if (row && row->value && a.find('=') == std::string::npos) ++i;
            continue;
        }
        // Starts at 1 so that an empty argument does not match the window's empty name.
        for (int c = 1; c < static_cast<int>(std::size(kCommandNames)); ++c) {
            if (a == kCommandNames[c]) {
                *command = static_cast<Command>(c);
                // Drops just the command's name and keeps the order: "--voice zh speak 5" leaves
                // "--voice zh 5".
                rest->assign(args.begin(), args.begin() + static_cast<long>(i));
                rest->insert(rest->end(), args.begin() + static_cast<long>(i) + 1, args.end());
                return true;
            }
        }
        *word = a;
        return false;
    }
    *rest = args;
    return true;
}

std::string CommandOptions::optionsHelp(Command command) {
    std::vector<std::pair<std::string, std::string>> lines;
    size_t width = 0;
    for (const OptionRow& row : kOptions) {
        // Tests the commands set rather than takes(), so options that are accepted but do nothing
        // for this command are left out.
        if (!(row.commands & bit(command))) continue;
        std::string left = std::string(row.name) + (row.value ? std::string(" ") + row.value : "");
        width = std::max(width, left.size());
        lines.emplace_back(left, row.help);
    }
    // Help texts wrap at word boundaries to stay within 79 columns.
    const size_t indent = width + 4;
    std::string out = "Options:\n";
    for (const auto& [left, help] : lines) {
        // Two blanks, the name padded to the widest one, and two more blanks add up to indent,
        // where the help text starts.
        std::string line = "  " + left + std::string(width - left.size() + 2, ' ');
        size_t used = indent;
        size_t at = 0;
        while (at < help.size()) {
            size_t end = help.find(' ', at);
            if (end == std::string::npos) end = help.size();
            const std::string word = help.substr(at, end - at);
            // The test used > indent means the line already holds a word, so a word too long for
            // any line is still placed instead of wrapping forever. The 1 is the joining blank: at
            // column 70 a word of 8 letters ends at 79 and stays, one of 9 wraps.
            if (used > indent && used + 1 + word.size() > 79) {
                out += line + "\n";
                line = std::string(indent, ' ');
                used = indent;
            } else if (used > indent) {
                line += ' ';
                ++used;
            }
            line += word;
            used += word.size();
            // After the last word this is size + 1, which ends the loop.
            at = end + 1;
        }
        out += line + "\n";
    }
    return out;
}

// Works in four steps: register the rows this command takes, let CLI11 parse, report leftovers,
// then apply the given options in table order. The first problem found ends it with 2, and options
// applied before that keep their stored values.
int CommandOptions::parseForCommand(Command command, const char* usage,
                                    const std::vector<std::string>& args) {
    CLI::App app;
    app.set_help_flag();  // --help is a row like the others
    app.allow_extras(true);
    app.positionals_at_end(false);
    // Raw values first: what they mean, and what is wrong with them, is the
    // table's to say, in the program's own words.
    struct Given {
        const OptionRow* row;
        std::string value;
        bool flag = false;
    };
    // CLI11 keeps references to value and flag until it parses. Holding the slots by pointer keeps
    // those addresses valid when the vector grows.
    std::vector<std::unique_ptr<Given>> given;
    for (const OptionRow& row : kOptions) {
        // An option left unregistered is not a parse error, since extras are allowed; it turns up
        // in app.remaining() and gets its own message below.
        if (!takes(row, command)) continue;
        given.push_back(std::make_unique<Given>(Given{&row, std::string()}));
        Given* slot = given.back().get();
        const std::string names =
            std::strcmp(row.name, "--help") == 0 ? std::string("-h,--help") : row.name;
        // With TakeLast a repeated option is no error: "--voice zh --voice en" means en.
        if (row.value) {
            app.add_option(names, slot->value)
                ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        } else {
            app.add_flag(names, slot->flag)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        }
    }
    // A name without dashes makes this a positional, which gathers the plain arguments into the
    // rest member.
    app.add_option("arguments", rest);
    try {
        // CLI11 expects a vector of arguments in reverse order, hence rbegin and rend.
        // ArgumentMismatch derives from ParseError, so its handler must stay first.
        app.parse(std::vector<std::string>(args.rbegin(), args.rend()));
    } catch (const CLI::ArgumentMismatch& e) {
        // "--wav: 1 required TEXT missing": the option ran out of values.
        const std::string what = e.what();
        std::fprintf(stderr, "%soption %s needs a value\n", prefix(command).c_str(),
                     MessageText::printable(what.substr(0, what.find(':'))).c_str());
        return 2;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "%s%s\n", prefix(command).c_str(),
                     MessageText::printable(e.what()).c_str());
        return 2;
    }
    for (const std::string& extra : app.remaining()) {
        if (extra == "--") continue;  // CLI11 keeps the end-of-options mark among the extras
        const OptionRow* row = rowOf(extra);
        // A known option of another command is told apart from an unknown one: keys with --wav
        // says "--wav is an option of speak, not of keys". For the window the "not of" part is
        // dropped, as it has no name.
        std::string why =
            row ? std::string(row->name) + " is an option of " + ownersOf(*row) +
                      (*commandName(command) ? std::string(", not of ") + commandName(command)
                                             : std::string())
                : "unknown option " + MessageText::shown(extra) +
                      " (put -- before arguments that begin with -)";
        std::fprintf(stderr, "%s%s\n", prefix(command).c_str(), why.c_str());
        return 2;
    }
    for (const auto& slot : given) {
        const OptionRow& row = *slot->row;
        // The count is what tells --wav "" from no --wav at all, since both leave an empty value.
        // Options not given are skipped, so their defaults, such as -1 for voice, survive.
        const bool present =
            app.get_option(std::strcmp(row.name, "--help") == 0 ? "--help" : row.name)->count() > 0;
        if (!present) continue;
        std::string why;
        // CLI11 hands an option the next argument whatever it is; one that
        // is an option itself means the value was forgotten ("--wav --play").
        const std::string& v = slot->value;
        // A lone "-" passes, because --wav takes it as standard output.
        if (row.value && (v == "--" || (v.size() > 2 && v.compare(0, 2, "--") == 0))) {
            std::fprintf(stderr, "%soption %s needs a value\n", prefix(command).c_str(), row.name);
            return 2;
        }
        if (!row.apply(*this, slot->value, &why)) {
            // Turns "needs a file name" into "option --wav needs a file name"; other reasons are
            // already whole messages.
            if (why.compare(0, 6, "needs ") == 0)
                why = "option " + std::string(row.name) + " " + why;
            std::fprintf(stderr, "%s%s\n", prefix(command).c_str(), why.c_str());
            return 2;
        }
    }
    // Checked before version, so --help wins when both are given.
    if (help) {
        std::fputs(usage, stdout);
        std::fputs(optionsHelp(command).c_str(), stdout);
        return 0;
    }
    if (version) {
        std::printf("vocalino %s\n", VOCALINO_VERSION);
        return 0;
    }
    return -1;
}

}  // namespace vocalino
