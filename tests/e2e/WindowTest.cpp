// The calculator in a real window on a virtual X display: clicked with the
// mouse, typed on the keyboard, resized, minimised and quit as a user does,
// with xdotool, and looked at with ImageMagick's import.
#include "ProgramRun.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using e2e::TempDir;

// One Xvfb for the whole test program, on a display number it picks itself.
class VirtualDisplay {
public:
    static const std::string& name() {
        static VirtualDisplay display;
        return display.name_;
    }

private:
    VirtualDisplay() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const int devnull = ::open("/dev/null", O_RDWR);
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1200x24",
                     "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        ::close(fds[1]);
        pollfd p{fds[0], POLLIN, 0};
        // Xvfb writes its display number and a line end once it accepts
        // clients; a loaded machine may take a while.
        std::string number;
        while (number.find('\n') == std::string::npos && ::poll(&p, 1, 30000) > 0) {
            char buf[16];
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, static_cast<size_t>(n));
        }
        number = number.substr(0, number.find('\n'));
        if (!number.empty() && number.find_first_not_of("0123456789") == std::string::npos) {
            name_ = ":" + number;
        }
        ::close(fds[0]);
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    pid_t pid_ = -1;
    std::string name_;
};

std::string run(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        ::pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

std::string onDisplay(const std::string& command) {
    return run("DISPLAY=" + VirtualDisplay::name() + " " + command + " 2>/dev/null");
}

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const { return &rgb[(y * width + x) * 3]; }
};

bool loadPicture(const std::string& png, Picture* out) {
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (!loaded) return false;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (!rgb) return false;
    out->width = rgb->w;
    out->height = rgb->h;
    out->rgb.resize(static_cast<size_t>(rgb->w) * rgb->h * 3);
    for (int y = 0; y < rgb->h; ++y) {
        std::memcpy(&out->rgb[static_cast<size_t>(y) * rgb->w * 3],
                    static_cast<unsigned char*>(rgb->pixels) + y * rgb->pitch,
                    static_cast<size_t>(rgb->w) * 3);
    }
    SDL_FreeSurface(rgb);
    return true;
}

// Share of pixels whose channels differ by more than `tolerance`.
double differingShare(const Picture& a, const Picture& b, int tolerance) {
    if (a.width != b.width || a.height != b.height || a.width == 0) return 1.0;
    size_t differing = 0;
    for (size_t i = 0; i < a.rgb.size(); i += 3) {
        for (int c = 0; c < 3; ++c) {
            if (std::abs(int(a.rgb[i + c]) - int(b.rgb[i + c])) > tolerance) {
                ++differing;
                break;
            }
        }
    }
    return static_cast<double>(differing) / (static_cast<double>(a.rgb.size()) / 3.0);
}

// Share of differing pixels in the rows from y0 up to y1.
double differingShareInRows(const Picture& a, const Picture& b, int tolerance, int y0, int y1) {
    Picture ra, rb;
    for (const auto* p : {&a, &b}) {
        Picture& r = p == &a ? ra : rb;
        r.width = p->width;
        r.height = std::max(0, std::min(y1, p->height) - y0);
        r.rgb.assign(p->rgb.begin() + static_cast<long>(y0) * p->width * 3,
                     p->rgb.begin() + static_cast<long>(y0 + r.height) * p->width * 3);
    }
    return differingShare(ra, rb, tolerance);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// WCAG's relative luminance and contrast ratio, for text against what
// shows behind it.
double luminance(const unsigned char* rgb) {
    double sum = 0;
    const double weights[] = {0.2126, 0.7152, 0.0722};
    for (int c = 0; c < 3; ++c) {
        const double v = rgb[c] / 255.0;
        sum += weights[c] * (v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
    }
    return sum;
}
double contrast(const unsigned char* a, const unsigned char* b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The lightest pixel in the side strips of a 640-pixel-wide frame, where
// the about panel's centred credits never reach: what shows through its
// backdrop anywhere.
std::vector<unsigned char> lightestAtTheSides(const Picture& p) {
    std::vector<unsigned char> best = {0, 0, 0};
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (x >= 120 && x < p.width - 120) continue;
            if (luminance(p.at(x, y)) > luminance(best.data()))
                best.assign(p.at(x, y), p.at(x, y) + 3);
        }
    }
    return best;
}

// Where the display panel and the main number's ink lie across a frame of
// 640x960 pixels: the panel's dark face (inside its edge line) from the
// first to the last dark pixel of a row below the number, the ink from the
// number's green pixels.
struct DisplayColumns {
    int panelLeft = -1, panelRight = -1, inkLeft = -1, inkRight = -1;
};
DisplayColumns displayColumns(const Picture& p) {
    DisplayColumns d;
    const int row = 276;  // under the number, inside the panel
    for (int x = 0; x < p.width; ++x) {
        const unsigned char* c = p.at(x, row);
        if (c[0] + c[1] + c[2] < 150) {
            if (d.panelLeft < 0) d.panelLeft = x;
            d.panelRight = x;
        }
    }
    for (int y = 160; y < 285; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const unsigned char* c = p.at(x, y);
            if (c[1] > 60 && c[1] > c[0] + 30 && c[1] > c[2] + 30) {
                if (d.inkLeft < 0 || x < d.inkLeft) d.inkLeft = x;
                d.inkRight = std::max(d.inkRight, x);
            }
        }
    }
    return d;
}

// The program in its window, with its own settings file.
class WindowRun {
public:
    explicit WindowRun(const TempDir& dir, std::vector<std::string> extra = {})
        : settings_(dir.file("settings.json")), log_(dir.file("window.log")) {
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            ::setenv("DISPLAY", VirtualDisplay::name().c_str(), 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            // The software renderer draws exactly what the headless screenshot draws.
            ::setenv("SDL_RENDER_DRIVER", "software", 1);
            // LeakSanitizer cannot stop an embedded Java VM's threads to
            // scan them; the runs without Java check the program for leaks.
            if (std::find(extra.begin(), extra.end(), "--no-java") == extra.end()) {
                const char* asan = std::getenv("ASAN_OPTIONS");
                const std::string options = std::string(asan ? asan : "") + ":detect_leaks=0";
                ::setenv("ASAN_OPTIONS", options.c_str(), 1);
            }
            std::vector<std::string> args = {VOCALINO_EXE, "--settings", settings_, "--verbose"};
            args.insert(args.end(), extra.begin(), extra.end());
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(VOCALINO_EXE, argv.data());
            _exit(127);
        }
        // The window is there once X knows it by its title and it has drawn.
        for (int i = 0; i < 100 && window_.empty(); ++i) {
            window_ = onDisplay("xdotool search --onlyvisible --name '^Vocalino$' | head -1");
            if (window_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        settle();
    }
    ~WindowRun() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    bool hasWindow() const { return !window_.empty(); }
    const std::string& settingsFile() const { return settings_; }
    // The files the running program has mapped.
    std::string maps() const { return readFile("/proc/" + std::to_string(pid_) + "/maps"); }
    // The names of the running program's threads, one a line.
    std::string threads() const {
        std::string names;
        const std::string tasks = "/proc/" + std::to_string(pid_) + "/task";
        std::error_code ec;
        for (const auto& t : std::filesystem::directory_iterator(tasks, ec)) {
            names += readFile(t.path().string() + "/comm");
        }
        return names;
    }
    std::string log() const {
        std::ifstream in(log_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    void key(const std::string& keys) {
        onDisplay("xdotool windowfocus --sync " + window_ + " key --delay 80 " + keys);
        settle();
    }
    void type(const std::string& text) {
        onDisplay("xdotool windowfocus --sync " + window_ + " type --delay 120 '" + text + "'");
        settle();
    }
    // A click at a point of the window, in window pixels from the top left.
    void click(int x, int y) {
        onDisplay("xdotool mousemove --window " + window_ + " " + std::to_string(x) + " " +
                  std::to_string(y) + " click 1");
        settle();
    }
    void resize(int w, int h) {
        onDisplay("xdotool windowsize --sync " + window_ + " " + std::to_string(w) + " " +
                  std::to_string(h));
        settle();
    }
    // With no window manager on the display, minimising is unmapping.
    void minimise() {
        onDisplay("xdotool windowunmap --sync " + window_);
        settle();
    }
    void restore() {
        onDisplay("xdotool windowmap --sync " + window_);
        settle();
    }
    bool capture(const std::string& png, Picture* out) {
        onDisplay("import -window " + window_ + " png24:" + png);
        return loadPicture(png, out);
    }
    std::pair<int, int> size() { return geometry("WIDTH=", "HEIGHT="); }
    std::pair<int, int> position() { return geometry("X=", "Y="); }
    void move(int x, int y) {
        onDisplay("xdotool windowmove --sync " + window_ + " " + std::to_string(x) + " " +
                  std::to_string(y));
        settle();
    }
    // The X server lets go of the window's connection, as a crashed server
    // or a killed client would.
    void killConnection() { onDisplay("xdotool windowkill " + window_); }
    // Exit status, or -1 if the program is still running after `seconds`.
    void signal(int sig) { ::kill(pid_, sig); }
    int waitExit(double seconds) {
        for (int i = 0; i < seconds * 20; ++i) {
            int st = 0;
            if (::waitpid(pid_, &st, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }

private:
    std::pair<int, int> geometry(const std::string& first, const std::string& second) {
        std::istringstream in(onDisplay("xdotool getwindowgeometry --shell " + window_));
        int a = 0, b = 0;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind(first, 0) == 0) a = std::stoi(line.substr(first.size()));
            if (line.rfind(second, 0) == 0) b = std::stoi(line.substr(second.size()));
        }
        return {a, b};
    }
    // Long enough for the events to reach the program and a frame to show.
    static void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(400)); }

    std::string settings_, log_, window_;
    pid_t pid_ = -1;
    bool exited_ = false;
};

// Where a key's picture lies in a frame of 640x960 pixels, from the tree
// that `vocalino screenshot --tree` prints.
std::pair<int, int> keyPixel(int tag) {
    TempDir dir;
    e2e::Outcome r = e2e::vocalino({"screenshot", "--tree", dir.file("t.png")});
    rapidjson::Document doc;
    doc.Parse(r.out.c_str());
    if (doc.HasParseError()) return {-1, -1};
    const rapidjson::Value& scene = doc["scene"];
    const double scaleX = doc["frame"][0].GetDouble() / doc["design"][0].GetDouble();
    const double scaleY = doc["frame"][1].GetDouble() / doc["design"][1].GetDouble();
    for (const auto& screen : scene["children"].GetArray()) {
        for (const auto& child : screen["children"].GetArray()) {
            if (child["tag"].GetInt() != tag) continue;
            const double x = screen["position"][0].GetDouble() + child["position"][0].GetDouble();
            const double y = screen["position"][1].GetDouble() + child["position"][1].GetDouble();
            return {static_cast<int>(std::lround(x * scaleX)),
                    static_cast<int>(std::lround(doc["frame"][1].GetDouble() - y * scaleY))};
        }
    }
    return {-1, -1};
}

constexpr int kTag1 = 991005, kTag2 = 991006, kTag7 = 991011, kTagPlus = 991016, kTagEqual = 991020;

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(VirtualDisplay::name().empty()) << "Xvfb did not start (tools/setup.sh)";
        ASSERT_FALSE(run("command -v xdotool").empty()) << "xdotool is missing (tools/setup.sh)";
        ASSERT_FALSE(run("command -v import").empty()) << "import is missing (tools/setup.sh)";
    }
    // What the headless screenshot draws after the keys, as the reference.
    Picture headless(const std::vector<std::string>& keys, const char* frame = "640x960") {
        std::vector<std::string> args = {"screenshot", "--frame", frame, dir.file("ref.png")};
        args.insert(args.end(), keys.begin(), keys.end());
        e2e::Outcome r = e2e::vocalino(args);
        EXPECT_EQ(r.status, 0) << r.err;
        Picture p;
        EXPECT_TRUE(loadPicture(dir.file("ref.png"), &p));
        return p;
    }
    TempDir dir;
};

TEST_F(WindowTest, MouseClicksDrawTheSameSumAsTheHeadlessScreen) {
    WindowRun window(dir, {"--no-java"});
    ASSERT_TRUE(window.hasWindow()) << window.log();
    EXPECT_EQ(window.size(), std::make_pair(640, 960));
    for (int tag : {kTag1, kTagPlus, kTag2, kTagEqual}) {
        auto [x, y] = keyPixel(tag);
        ASSERT_GE(x, 0);
        window.click(x, y);
    }
    Picture shown;
    ASSERT_TRUE(window.capture(dir.file("window.png"), &shown));
    const Picture sum = headless({"1+2="});
    const Picture other = headless({"1+3="});
    // The same drawing code on the same frame: equal but for a few pixels.
    EXPECT_LT(differingShare(shown, sum, 8), 0.0005);
    EXPECT_GT(differingShare(shown, other, 8), differingShare(shown, sum, 8));
}

TEST_F(WindowTest, KeyboardEntersTheKeysThroughTheScreen) {
    WindowRun window(dir, {"--no-java"});
    ASSERT_TRUE(window.hasWindow()) << window.log();
    window.type("12+3=");
    Picture shown;
    ASSERT_TRUE(window.capture(dir.file("typed.png"), &shown));
    EXPECT_LT(differingShare(shown, headless({"12+3="}), 8), 0.0005);
    // Backspace deletes, Delete clears, F9 changes the sign, as the keys do.
    window.type("45");
    window.key("BackSpace F9");
    ASSERT_TRUE(window.capture(dir.file("edited.png"), &shown));
    EXPECT_LT(differingShare(shown, headless({"12+3=", "45", "del", "neg"}), 8), 0.0005);
}

// The exit flow works whoever answers for the Java side: the embedded VM,
// the desktop's own side with --no-java, and a JAVA_HOME whose libjvm does
// not load (the next libjvm is tried). A VM maps the build's own archive of
// the classes it starts with, not the JDK's whole one, and runs no attach listener.
TEST_F(WindowTest, EscapeShowsTheToastAndTwiceQuitsWithTheSettingsWhole) {
    const struct {
        const char* what;
        std::vector<std::string> args;
        const char* javaHome;
        bool vm;
    } cases[] = {
        {"Java VM", {}, nullptr, true},
        {"--no-java", {"--no-java"}, nullptr, false},
        {"JAVA_HOME with a broken libjvm", {}, "jdk", true},
    };
    std::filesystem::create_directories(dir.file("jdk/lib/server"));
    std::ofstream(dir.file("jdk/lib/server/libjvm.so")) << "not a library\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.javaHome) ::setenv("JAVA_HOME", dir.file(c.javaHome).c_str(), 1);
        WindowRun window(dir, c.args);
        if (c.javaHome) ::unsetenv("JAVA_HOME");
        ASSERT_TRUE(window.hasWindow()) << window.log();
        Picture before, toast;
        ASSERT_TRUE(window.capture(dir.file("before.png"), &before));
        window.key("Escape");
        EXPECT_EQ(window.waitExit(0.5), -1) << "one Esc must not quit";
        ASSERT_TRUE(window.capture(dir.file("toast.png"), &toast));
        EXPECT_GT(differingShare(before, toast, 8), 0.005) << "no toast drawn";
        if (c.vm) {
            const std::string maps = window.maps();
            EXPECT_NE(maps.find("/vocalino.jsa"), std::string::npos) << maps;
            EXPECT_EQ(maps.find("/classes.jsa"), std::string::npos) << maps;
            // The listener would open a socket for other programs into the VM.
            const std::string threads = window.threads();
            EXPECT_NE(threads.find("VM Thread"), std::string::npos) << threads;
            EXPECT_EQ(threads.find("Attach Listener"), std::string::npos) << threads;
        }
        window.key("Escape");
        EXPECT_EQ(window.waitExit(10), 0) << window.log();
        std::ifstream in(window.settingsFile());
        std::stringstream text;
        text << in.rdbuf();
        rapidjson::Document doc;
        doc.Parse(text.str().c_str());
        EXPECT_FALSE(doc.HasParseError()) << text.str();
        EXPECT_TRUE(doc.IsObject());
    }
}

TEST_F(WindowTest, SettingsFromTheKeyboardChangeTheStoredVoice) {
    {
        std::ofstream(dir.file("settings.json")) << "{\"voice_language\": 1}\n";
        WindowRun window(dir);  // the Java side quits on the second Esc
        ASSERT_TRUE(window.hasWindow()) << window.log();
        window.key("F2");
        window.key("l");  // Chinese -> English
        window.key("F2");
        window.key("F1");  // the about panel opens and any key closes it
        window.key("a");
        window.key("Escape");
        window.key("Escape");
        ASSERT_EQ(window.waitExit(10), 0) << window.log();
    }
    std::ifstream in(dir.file("settings.json"));
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(text.str().c_str());
    ASSERT_FALSE(doc.HasParseError()) << text.str();
    ASSERT_TRUE(doc.HasMember("voice_language")) << text.str();
    EXPECT_EQ(doc["voice_language"].GetInt(), 2) << text.str();
}

TEST_F(WindowTest, ResizedWindowScalesAndClicksStillLandOnTheirKey) {
    WindowRun window(dir, {"--no-java"});
    ASSERT_TRUE(window.hasWindow()) << window.log();
    window.resize(320, 480);
    ASSERT_EQ(window.size(), std::make_pair(320, 480));
    auto [x, y] = keyPixel(kTag7);
    window.click(x / 2, y / 2);
    Picture shown;
    ASSERT_TRUE(window.capture(dir.file("small.png"), &shown));
    // Compared at the window's size: the 7 is closer than an 8 would be.
    auto halve = [this](const char* keys) {
        headless({keys});
        run("convert " + dir.file("ref.png") + " -resize 320x480 png24:" + dir.file("half.png"));
        Picture p;
        loadPicture(dir.file("half.png"), &p);
        return p;
    };
    const Picture seven = halve("7"), eight = halve("8");
    EXPECT_LT(differingShare(shown, seven, 40), differingShare(shown, eight, 40));
}

TEST_F(WindowTest, MinimisedWindowIsInTheBackgroundUntilRestored) {
    WindowRun window(dir, {"--no-java"});
    ASSERT_TRUE(window.hasWindow()) << window.log();
    window.minimise();
    EXPECT_NE(window.log().find("window: background"), std::string::npos) << window.log();
    window.restore();
    EXPECT_NE(window.log().find("window: foreground"), std::string::npos) << window.log();
    window.type("7");
    Picture shown;
    ASSERT_TRUE(window.capture(dir.file("restored.png"), &shown));
    EXPECT_LT(differingShare(shown, headless({"7"}), 8), 0.0005);
}

// ---- What every host that draws shows (the headless screen and the window) ----

TEST_F(WindowTest, RefusedKeyFlashesTheDisplayForLessThan300Ms) {
    const Picture nine = headless({"123456789"});
    const Picture refused = headless({"1234567890"});
    const Picture later = headless({"1234567890", "wait:0.3"});
    EXPECT_GT(differingShare(refused, nine, 8), 0.01) << "no flash right after the key";
    EXPECT_EQ(differingShare(later, nine, 0), 0.0) << "the flash must be gone after 300 ms";
    // On the display only: the keys below it are as they were.
    int differingBelow = 0;
    for (int y = 300; y < nine.height; ++y) {
        for (int x = 0; x < nine.width; ++x) {
            if (std::memcmp(nine.at(x, y), refused.at(x, y), 3) != 0) ++differingBelow;
        }
    }
    // The key just let go is drawn at full size again in both.
    EXPECT_EQ(differingBelow, 0);
    // Keys in the error state flash too.
    EXPECT_GT(differingShare(headless({"1/0=", "5"}), headless({"1/0="}), 8), 0.01);
}

TEST_F(WindowTest, LongResultsKeepEightPixelsFromTheDisplaysEdges) {
    for (const char* keys : {"44444444.4", "88888888.8", "1/3=", "8888888.8"}) {
        const DisplayColumns d = displayColumns(headless({keys}));
        SCOPED_TRACE(keys);
        ASSERT_GE(d.inkLeft, 0);
        ASSERT_GE(d.panelLeft, 0);
        EXPECT_GE(d.inkLeft - d.panelLeft, 8);
        EXPECT_GE(d.panelRight - d.inkRight, 8);
        EXPECT_GT(d.inkRight - d.inkLeft, 400) << "a long number";
    }
    // And in the window, drawn by the same code.
    WindowRun window(dir, {"--no-java"});
    ASSERT_TRUE(window.hasWindow()) << window.log();
    window.type("44444444.4");
    Picture shown;
    ASSERT_TRUE(window.capture(dir.file("long.png"), &shown));
    const DisplayColumns d = displayColumns(shown);
    EXPECT_GE(d.inkLeft - d.panelLeft, 8);
    EXPECT_GE(d.panelRight - d.inkRight, 8);
}

TEST_F(WindowTest, AboutCreditsReachFourAndAHalfToOneAgainstWhatShowsBehind) {
    const unsigned char yellow[] = {255, 255, 0}, white[] = {255, 255, 255};
    // The lightest the main screen can show (white) through the backdrop.
    for (const char* wait : {"wait:2", "wait:12"}) {
        const Picture about = headless({"8", "tap:26,452", wait});
        const std::vector<unsigned char> behind = lightestAtTheSides(about);
        SCOPED_TRACE(wait);
        EXPECT_GE(contrast(yellow, behind.data()), 4.5);
        EXPECT_GE(contrast(white, behind.data()), 4.5);
    }
    WindowRun window(dir, {"--no-java"});
    ASSERT_TRUE(window.hasWindow()) << window.log();
    window.key("8 F1");
    Picture shown;
    ASSERT_TRUE(window.capture(dir.file("about.png"), &shown));
    const std::vector<unsigned char> behind = lightestAtTheSides(shown);
    EXPECT_GE(contrast(yellow, behind.data()), 4.5);
    EXPECT_GE(contrast(white, behind.data()), 4.5);
}

// ---- The window as a desktop program --------------------------------------------

TEST_F(WindowTest, EscClosesAPanelFirstAndTheToastNeverCoversOne) {
    WindowRun window(dir);  // with the Java side: it runs the exit flow
    ASSERT_TRUE(window.hasWindow()) << window.log();
    const Picture bare = headless({});
    const Picture settings = headless({"tap:296,452"});
    Picture shown;
    for (const char* open : {"F2", "F1"}) {
        window.key(open);
        window.key("Escape");
        EXPECT_EQ(window.waitExit(0.3), -1) << open << ": Esc over a panel must not quit";
        ASSERT_TRUE(window.capture(dir.file("closed.png"), &shown));
        EXPECT_LT(differingShare(shown, bare, 8), 0.0005)
            << open << ": the panel must be closed and no toast shown";
    }
    // On the bare screen Esc is the back key: the toast shows...
    window.key("Escape");
    ASSERT_TRUE(window.capture(dir.file("toast.png"), &shown));
    EXPECT_GT(differingShare(shown, bare, 8), 0.005) << "no toast drawn";
    // ... and a panel opened while it shows puts it away.
    window.key("F2");
    ASSERT_TRUE(window.capture(dir.file("panel.png"), &shown));
    EXPECT_LT(differingShareInRows(shown, settings, 8, 780, 960), 0.0005) << "toast over the panel";
    window.key("Escape");
    EXPECT_EQ(window.waitExit(0.3), -1);
    window.key("Escape");
    window.key("Escape");
    EXPECT_EQ(window.waitExit(10), 0) << window.log();
}

TEST_F(WindowTest, ClipboardCopiesThePlainNumberAndPastesANumberAsKeys) {
    WindowRun window(dir, {"--no-java"});
    ASSERT_TRUE(window.hasWindow()) << window.log();
    auto clipboard = [] { return onDisplay("xclip -selection clipboard -o"); };
    // xclip stays behind to serve the text until the next owner takes over.
    auto setClipboard = [](const std::string& text) {
        run("printf '%s' '" + text + "' | DISPLAY=" + VirtualDisplay::name() +
            " xclip -selection clipboard -i >/dev/null 2>&1");
    };
    window.type("1234567.5");
    window.key("ctrl+c");
    EXPECT_EQ(clipboard(), "1234567.5") << "no group separators";
    window.key("Delete Delete");
    window.type("9*");
    window.key("ctrl+Insert");
    EXPECT_EQ(clipboard(), "9");
    // The error state has no number to copy: the clipboard keeps its text.
    window.key("Delete Delete");
    window.type("1/0=");
    setClipboard("kept");
    window.key("ctrl+c");
    EXPECT_EQ(clipboard(), "kept");

    // A number pasted is typed as keys, blanks around it ignored.
    window.key("Delete Delete");
    setClipboard(" -12.5\n");
    window.key("ctrl+v");
    Picture shown;
    ASSERT_TRUE(window.capture(dir.file("pasted.png"), &shown));
    const Picture typed = headless({"neg", "12.5"});
    EXPECT_LT(differingShare(shown, typed, 8), 0.0005);
    // Over a number being typed it replaces it: "34" pasted after "7" is 34.
    window.key("Delete Delete");
    window.type("7");
    setClipboard("34");
    window.key("shift+Insert");
    ASSERT_TRUE(window.capture(dir.file("replaced.png"), &shown));
    EXPECT_LT(differingShare(shown, headless({"34"}), 8), 0.0005);
    // Anything else is refused: the error sound, and the display unchanged.
    const std::string before = window.log();
    for (const char* text : {"12abc", "1.2.3", "--5", "", "1 234", "1e5"}) {
        setClipboard(text);
        window.key("ctrl+v");
    }
    ASSERT_TRUE(window.capture(dir.file("refused.png"), &shown));
    EXPECT_LT(differingShare(shown, headless({"34"}), 8), 0.0005);
    const std::string after = window.log().substr(before.size());
    size_t errors = 0;
    for (size_t at = after.find("play error.wav"); at != std::string::npos;
         at = after.find("play error.wav", at + 1)) {
        ++errors;
    }
    EXPECT_EQ(errors, 6u) << after;
}

TEST_F(WindowTest, WindowKeepsAMinimumAndItsLastSizeAndPlace) {
    {
        WindowRun window(dir);  // with the Java side: Esc twice quits
        ASSERT_TRUE(window.hasWindow()) << window.log();
        window.resize(60, 60);
        EXPECT_EQ(window.size(), std::make_pair(240, 360)) << "the smallest it gets";
        window.resize(400, 700);
        window.move(210, 130);
        ASSERT_EQ(window.size(), std::make_pair(400, 700));
        window.key("Escape");
        window.key("Escape");
        ASSERT_EQ(window.waitExit(10), 0) << window.log();
    }
    rapidjson::Document doc;
    doc.Parse(readFile(dir.file("settings.json")).c_str());
    ASSERT_TRUE(doc.IsObject());
    EXPECT_EQ(doc["window_width"].GetInt(), 400);
    EXPECT_EQ(doc["window_height"].GetInt(), 700);
    {
        WindowRun window(dir, {"--no-java"});
        ASSERT_TRUE(window.hasWindow()) << window.log();
        EXPECT_EQ(window.size(), std::make_pair(400, 700));
        EXPECT_EQ(window.position(), std::make_pair(210, 130));
    }
    // Values a hand or another program spoiled: the window opens as new.
    const char* spoiled[] = {
        R"({"window_width": "wide", "window_height": -5, "window_x": 1e300, "window_y": null})",
        R"({"window_width": 20, "window_height": 30, "window_x": -900000, "window_y": 5})",
        R"({"window_width": 99999999, "window_height": 99999999, "window_x": 0})",
    };
    for (const char* settings : spoiled) {
        std::ofstream(dir.file("settings.json")) << settings;
        WindowRun window(dir, {"--no-java"});
        ASSERT_TRUE(window.hasWindow()) << settings << "\n" << window.log();
        const auto size = window.size();
        EXPECT_GE(size.first, 240) << settings;
        EXPECT_LE(size.second, 1200) << settings << ": taller than the screen";
        const auto at = window.position();
        EXPECT_GE(at.first, 0) << settings;
        EXPECT_LT(at.first, 1600 - 64) << settings;
    }
}

TEST_F(WindowTest, LostDisplayEndsTheProgramInOneLineWithTheSettingsKept) {
    for (bool java : {true, false}) {
        SCOPED_TRACE(java ? "with the Java side" : "without it");
        std::remove(dir.file("settings.json").c_str());
        WindowRun window(dir,
                         java ? std::vector<std::string>{} : std::vector<std::string>{"--no-java"});
        ASSERT_TRUE(window.hasWindow()) << window.log();
        window.resize(480, 720);  // kept in the settings only when they are written
        window.type("12");
        window.key("space");  // speaking, so that frames are being drawn
        const std::string before = window.log();
        window.killConnection();
        EXPECT_EQ(window.waitExit(10), 1) << window.log();
        const std::string after = window.log().substr(before.size());
        EXPECT_EQ(after.find("XIO"), std::string::npos) << after;
        const std::string line = "vocalino: the connection to the display was lost\n";
        EXPECT_EQ(after.find(line), after.size() - line.size()) << "the last line, once:\n"
                                                                << after;
        rapidjson::Document doc;
        doc.Parse(readFile(dir.file("settings.json")).c_str());
        ASSERT_TRUE(doc.IsObject()) << readFile(dir.file("settings.json"));
        ASSERT_TRUE(doc.HasMember("window_width"));
        EXPECT_EQ(doc["window_width"].GetInt(), 480);
    }
}

// Ctrl-C or SIGTERM: the window shuts down cleanly (settings written),
// then ends by the signal as the shell expects, not with success.
TEST_F(WindowTest, ASignalEndsTheWindowCleanlyAndByItsConvention) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        std::remove(dir.file("settings.json").c_str());
        WindowRun window(dir, {"--no-java"});
        ASSERT_TRUE(window.hasWindow()) << window.log();
        window.resize(480, 720);
        window.signal(sig);
        EXPECT_EQ(window.waitExit(10), 128 + sig) << window.log();
        rapidjson::Document doc;
        doc.Parse(readFile(dir.file("settings.json")).c_str());
        ASSERT_TRUE(doc.IsObject()) << "the clean shut-down writes the settings";
        EXPECT_TRUE(doc.HasMember("window_width"));
    }
}

// The Java VM starts beside the window: the window draws before the VM is
// up, and the calls the app made into the Java side meanwhile are answered.
TEST_F(WindowTest, FirstFrameComesBeforeTheJavaVmIsUpAndEarlyCallsAreAnswered) {
    WindowRun window(dir);
    ASSERT_TRUE(window.hasWindow()) << window.log();
    // The window shows before the calculator is drawn; a slow build (the
    // sanitizers) may still be on its way to the first whole frame.
    std::string log = window.log();
    for (int i = 0; i < 300 && log.find("window: first frame at ") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        log = window.log();
    }
    auto timeOf = [&log](const std::string& what) {
        const size_t at = log.find(what + " at ");
        return at == std::string::npos ? -1.0 : std::stod(log.substr(at + what.size() + 4));
    };
    const double ground = timeOf("window: ground drawn");
    const double vmUp = timeOf("window: Java VM up");
    const double frame = timeOf("window: first frame");
    ASSERT_GT(ground, 0) << log;
    ASSERT_GT(vmUp, 0) << log;
    EXPECT_LT(ground, vmUp) << log;
    EXPECT_LT(vmUp, frame) << "the launch's ad request waits for the VM";
    // The ad request of the launch reached the desktop Java side, which answers 0.
    EXPECT_NE(log.find("AD, handleRequestCallback: 0"), std::string::npos) << log;
    EXPECT_EQ(log.find("FAIL: "), std::string::npos) << log;
    // And the Java side runs the exit flow.
    window.key("Escape");
    window.key("Escape");
    EXPECT_EQ(window.waitExit(10), 0) << window.log();
}

}  // namespace
