#include "desktop/ScreenshotCommand.h"

#include "Classes/Calculater.h"
#include "Classes/HostControl.h"
#include "desktop/CommandOptions.h"
#include "desktop/DesktopJavaSide.h"
#include "desktop/HostSession.h"
#include "desktop/MessageText.h"
#include "desktop/ReaderWait.h"
#include "desktop/SceneTree.h"
#include "desktop/ScreenStep.h"
#include "desktop/SignalCleanup.h"
#include "desktop/StandardOutput.h"
#include "desktop/Toast.h"
#include "engine/actions/ActionManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backends/sdl2/PngWriter.h"
#include "engine/backends/sdl2/SdlRenderer.h"
#include "engine/director/Director.h"
#include "engine/director/HeadlessLoop.h"
#include "engine/platform/SafeFileWriter.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"
#include "engine/time/FrameClock.h"

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <memory>

namespace vocalino {
namespace {

const int kFramesPerSecond = 60;
// Buffers up to this size are kept in the heap (below).
const int kHeapBufferLimit = 32 * 1024 * 1024;

bool endsWithPng(const std::string& path) {
    if (path.size() < 5) return false;
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".png";
}

}  // namespace

const char* ScreenshotCommand::help() {
    return "usage: vocalino screenshot [OPTIONS] FILE.png [TOKEN...]\n"
           "\n"
           "Starts the app without a window, as the window would (default frame 640x960\n"
           "pixels), plays the tokens on virtual time at 60 frames per second and writes\n"
           "the last frame to FILE.png.\n"
           "Tokens: keys as in `vocalino keys` (12+3=, speak, C, neg, MC, MR, M+, M-), each\n"
           "a touch on the key's picture; del (the delete key); wait:SECONDS; tap:X,Y (a\n"
           "touch at a design point, origin bottom left; tap:26,452 opens the about panel\n"
           "on 640x960); back (the back key).\n";
}

std::string ScreenshotCommand::checkOutputPath(const std::string& path) {
    const std::string shown = MessageText::printable(path);
    if (!endsWithPng(path)) return "\"" + shown + "\" is no PNG file name (end it in .png)";
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        return "\"" + shown + "\" is a folder";
    }
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return "folder \"" + MessageText::printable(folder) + "\" does not exist";
    }
    return std::string();
}

int ScreenshotCommand::run(const std::vector<std::string>& args) {
    CommandOptions options;
    if (int status = options.parseForCommand(Command::Screenshot, help(), args); status >= 0) {
        return status;
    }
    const std::vector<std::string>& positional = options.rest;
    if (positional.empty()) {
        std::fprintf(stderr, "vocalino screenshot: no FILE.png given\n");
        return 2;
    }
    const std::string path = positional.front();
    if (std::string why = checkOutputPath(path); !why.empty()) {
        std::fprintf(stderr, "vocalino screenshot: %s\n", why.c_str());
        return 2;
    }
    std::vector<ScreenStep> steps;
    std::string error;
    if (!ScreenStepParser::parse({positional.begin() + 1, positional.end()}, &steps, &error)) {
        std::fprintf(stderr, "vocalino screenshot: %s\n", MessageText::printable(error).c_str());
        return 2;
    }
    // Opened before anything runs, so a refused target costs nothing; the
    // picture is built beside it and renamed into place (or written straight
    // into a pipe), and an interrupted run leaves no part of it behind.
    SignalCleanup::install();
    engine::SafeFileWriter writer;
    engine::SafeFileWriter::Options output;
    output.waitingForReader = sayWaitingForReader("screenshot", path);
    if (!writer.open(path, output, &error)) {
        std::fprintf(stderr, "vocalino screenshot: cannot write %s: %s\n",
                     MessageText::printable(path).c_str(), error.c_str());
        return 2;
    }

    // Picture-sized buffers come and go (a decoded picture, its texture,
    // the frame and its copy): kept in the heap, a freed one is reused
    // instead of being mapped and faulted in anew.
    mallopt(M_MMAP_THRESHOLD, kHeapBufferLimit);
    mallopt(M_TRIM_THRESHOLD, 2 * kHeapBufferLimit);

    std::unique_ptr<engine::SdlRenderer> renderer;
    HostSession session(options);
    // A short run that plays on no device: its clips may be mapped, as
    // nothing rewrites them meanwhile, and are never copied or decoded.
    engine::AudioEngine::getInstance().setMappedFiles(true);
    if (!session.prepare(HostSetup::Settings::InMemory, &error)) {
        std::fprintf(stderr, "vocalino screenshot: %s\n", error.c_str());
        return 2;
    }
    renderer =
        engine::SdlRenderer::createOffscreen(options.frameWidth, options.frameHeight, &error);
    if (!renderer) {
        std::fprintf(stderr, "vocalino screenshot: cannot draw without a window: %s\n",
                     error.c_str());
        return 2;
    }
    engine::Director& director = engine::Director::getInstance();
    session.setRenderer(renderer.get());
    Calculater* calc = Calculater::shared();
    if (options.voice >= 0) {
        calc->setSoundLanguage(static_cast<KpCCSoundNumberLanguage>(options.voice));
    }
    if (options.sound >= 0) calc->setSoundEffect(options.sound == 1);
    // No Java VM here: the desktop's own Java side answers, so the panels
    // show the name and version the window shows, and back shows its toast.
    DesktopJavaSide::Requests requests;
    requests.showToast = &Toast::show;
    requests.now = [] { return engine::FrameClock::shared().now(); };
    DesktopJavaSide::install(session, requests);
    session.launch();

    engine::HeadlessLoop loop(director, kFramesPerSecond);
    loop.setDrawFrames(false);  // only the last frame is written, drawn below
    session.useFrameClock();
    HostControl& control = session.control();
    int status = 0;
    loop.stepFrame();
    for (const ScreenStep& step : steps) {
        switch (step.kind) {
            case ScreenStep::Kind::Wait:
                // Frame by frame while anything moves; idle time is passed
                // over at once, as `keys` does, so a wait of years costs no
                // more than a second.
                loop.advance(step.seconds, [&control, &director] {
                    return control.display().speaking ||
                           director.getActionManager().getNumberOfRunningActions() > 0;
                });
                break;
            case ScreenStep::Kind::Back:
                control.back();
                loop.stepFrame();
                break;
            case ScreenStep::Kind::Tap:
                control.tapAt(engine::Vec2(step.x, step.y));
                loop.stepFrame();
                break;
            case ScreenStep::Kind::Key:
                if (!control.pressKey(step.tag)) {
                    std::fprintf(stderr, "vocalino screenshot: the %s key is not on the screen\n",
                                 step.name.c_str());
                    status = 2;
                    break;
                }
                loop.stepFrame();
                control.releaseKey(step.tag);
                loop.stepFrame();
                break;
        }
        if (status != 0) break;
    }

    if (status == 0) {
        director.drawScene();
        // The frame's copy takes the memory the pictures leave.
        renderer->dropTextures();
        int width = 0, height = 0;
        const bool sized = renderer->frameSize(&width, &height);
        // Read back as the PNG's rows, which are compressed where they lie.
        engine::PngWriter::Rows frame(sized ? width : 0, sized ? height : 0);
        if (!sized || !renderer->readPixels(frame.pixels()) ||
            !engine::PngWriter::encode(
                frame,
                [&writer](const void* data, std::size_t size, std::string* why) {
                    return writer.write(data, size, why);
                },
                &error) ||
            !writer.commit(&error)) {
            std::fprintf(stderr, "vocalino screenshot: cannot write %s: %s\n",
                         MessageText::printable(path).c_str(), error.c_str());
            status = 2;
        }
    }
    if (status != 0) writer.abort();
    if (status == 0 && options.tree) {
        const engine::Size frame = director.getFrameSize();
        const engine::Size design = director.getWinSize();
        std::printf("%s\n", SceneTree::toJson(*director.getRunningScene(), frame.width,
                                              frame.height, design.width, design.height)
                                .c_str());
    }
    return StandardOutput::finish("screenshot", status);
}

}  // namespace vocalino
