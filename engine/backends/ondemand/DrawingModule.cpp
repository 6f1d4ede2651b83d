#include "engine/backends/ondemand/DrawingModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include "engine/render/ImageDecoder.h"
#include "engine/render/TextRasterizer.h"

namespace engine {

namespace {

struct State {
    bool enabled = true;
    bool offscreenOnly = false;
    bool tried = false;
    void* handle = nullptr;
    std::string error;
    std::string path;
};

State& state() {
    static State s;
    return s;
}

// The module in the folder of the shared object this code is in, or, for
// an installed program that holds this code itself (bin/), in the library
// folder beside it (lib/vocalino/).
std::string besideThisLibrary() {
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&besideThisLibrary), &info) == 0 || !info.dli_fname) {
        return DrawingModule::kFileName;
    }
    std::string self = info.dli_fname;
    const auto slash = self.rfind('/');
    if (slash == std::string::npos) return DrawingModule::kFileName;
    const std::string folder = self.substr(0, slash + 1);
    std::string beside = folder + DrawingModule::kFileName;
    std::string installed = folder + "../lib/vocalino/" + DrawingModule::kFileName;
    if (::access(beside.c_str(), F_OK) != 0 && ::access(installed.c_str(), F_OK) == 0) {
        return installed;
    }
    return beside;
}

// The SDL2 built without displays and sound, in the module's folder.
std::string offscreenSdlBeside(const std::string& module) {
    const auto slash = module.rfind('/');
    return (slash == std::string::npos ? std::string() : module.substr(0, slash + 1)) +
           "offscreen/libSDL2-2.0.so.0";
}

}  // namespace

void DrawingModule::setPath(const std::string& path) { state().path = path; }

std::string DrawingModule::getPath() {
    return state().path.empty() ? besideThisLibrary() : state().path;
}

void DrawingModule::setEnabled(bool enabled) { state().enabled = enabled; }

void DrawingModule::setOffscreenOnly(bool offscreenOnly) { state().offscreenOnly = offscreenOnly; }

bool DrawingModule::isEnabled() { return state().enabled; }

bool DrawingModule::isLoaded() { return state().handle != nullptr; }

bool DrawingModule::load(std::string* error) {
    State& s = state();
    if (!s.tried) {
        s.tried = true;
        if (!s.enabled) {
            s.error = "this command draws nothing";
        } else {
            const std::string path = getPath();
            if (s.offscreenOnly) {
                // Its name is the system SDL2's, so every library that needs
                // SDL2 takes this one, already open. Where it is missing or
                // will not open, the system's draws the same pixels.
                const std::string sdl = offscreenSdlBeside(path);
                if (::access(sdl.c_str(), F_OK) == 0) dlopen(sdl.c_str(), RTLD_LAZY | RTLD_LOCAL);
            }
            // Never closed: textures, fonts and SDL's exit handlers live in it.
            // Lazily: the module itself is linked to bind all its calls at
            // once; SDL2 and the sixty libraries under it would otherwise
            // bind thousands of functions a screenshot never calls.
            s.handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
            if (!s.handle) {
                const char* why = dlerror();
                s.error = "cannot open the drawing module " + path + ": " + (why ? why : "");
            }
        }
    }
    if (!s.handle && error) *error = s.error;
    return s.handle != nullptr;
}

void* DrawingModule::find(const char* name, std::string* error) {
    if (!load(error)) return nullptr;
    void* function = dlsym(state().handle, name);
    if (!function && error) *error = std::string("the drawing module lacks ") + name;
    return function;
}

std::unique_ptr<ImageDecoder> DrawingModule::makeImageDecoder(std::string* error) {
    using Make = ImageDecoder* (*)();
    auto make = reinterpret_cast<Make>(find("vocalino_drawing_image_decoder", error));
    return std::unique_ptr<ImageDecoder>(make ? make() : nullptr);
}

std::unique_ptr<TextRasterizer> DrawingModule::makeTextRasterizer(std::string* error) {
    using Make = TextRasterizer* (*)();
    auto make = reinterpret_cast<Make>(find("vocalino_drawing_text_rasterizer", error));
    return std::unique_ptr<TextRasterizer>(make ? make() : nullptr);
}

}  // namespace engine
