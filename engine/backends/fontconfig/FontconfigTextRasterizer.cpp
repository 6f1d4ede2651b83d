#include "engine/backends/fontconfig/FontconfigTextRasterizer.h"

#include "engine/base/Log.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/backends/sdl2/SdlSurfaceImage.h"
#include "engine/platform/MappedFile.h"
#include "engine/render/FontName.h"
#include "engine/render/Image.h"

namespace engine {

// A sorted list of fonts for one family and style, best first, each with
// the characters it covers; kept, because sorting is slow and the text of a
// label changes far more often than its font.
struct FontconfigTextRasterizer::Candidates {
    FcFontSet* fonts = nullptr;
    ~Candidates() {
        if (fonts) FcFontSetDestroy(fonts);
    }
};

namespace {

// Decodes UTF-8; a broken sequence reads as U+FFFD, never past the end.
std::vector<FcChar32> codePoints(const std::string& text) {
    std::vector<FcChar32> out;
    const auto* p = reinterpret_cast<const FcChar8*>(text.data());
    int left = static_cast<int>(text.size());
    while (left > 0) {
        FcChar32 c = 0;
        const int n = FcUtf8ToUcs4(p, &c, left);
        if (n <= 0) {
            out.push_back(0xFFFD);
            ++p;
            --left;
            continue;
        }
        out.push_back(c);
        p += n;
        left -= n;
    }
    return out;
}

bool isHan(FcChar32 c) {
    return (c >= 0x3000 && c <= 0x303F) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FA1F);
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

struct FontconfigTextRasterizer::Libraries {
    FcConfig* config = nullptr;
    bool ttfStarted = false;
    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts;
    // Each font file mapped once, for all its sizes: FreeType reads the
    // tables it needs from memory, as it does with a file it opens itself,
    // instead of seeking and reading a file a few bytes at a time.
    std::map<std::string, MappedFile> files;

    Libraries() {
        config = FcInitLoadConfigAndFonts();
        // Counted by SDL2_ttf: each rasterizer holds its own start.
        ttfStarted = TTF_Init() == 0;
    }
    ~Libraries() {
        for (auto& f : fonts) TTF_CloseFont(f.second);
        if (ttfStarted) TTF_Quit();
        if (config) FcConfigDestroy(config);
    }
    Libraries(const Libraries&) = delete;
    Libraries& operator=(const Libraries&) = delete;

    TTF_Font* open(const FontChoice& choice, int pixels, std::string* error) {
        const auto key = std::make_tuple(choice.file, choice.index, pixels);
        auto found = fonts.find(key);
        if (found != fonts.end()) return found->second;
        if (!ttfStarted) {
            if (error) *error = std::string("SDL2_ttf could not be started: ") + TTF_GetError();
            return nullptr;
        }
        TTF_Font* font = nullptr;
        if (const MappedFile* file = mapped(choice.file)) {
            font = TTF_OpenFontIndexRW(
                SDL_RWFromConstMem(file->getData(), static_cast<int>(file->getSize())), 1, pixels,
                choice.index);
        } else {
            // Opened by name, so a file that cannot be read says why as before.
            font = TTF_OpenFontIndex(choice.file.c_str(), pixels, choice.index);
        }
        if (!font) {
            if (error) *error = "cannot open " + choice.file + ": " + TTF_GetError();
            return nullptr;
        }
        fonts[key] = font;
        return font;
    }

    // Null where the file cannot be mapped, or is too large for a memory
    // stream; the next try maps it again.
    const MappedFile* mapped(const std::string& path) {
        auto found = files.find(path);
        if (found != files.end()) return &found->second;
        MappedFile file;
        std::string ignored;
        if (!file.open(path, &ignored, MappedFile::Reads::Some) ||
            file.getSize() > static_cast<std::size_t>(INT_MAX)) {
            return nullptr;
        }
        return &files.emplace(path, std::move(file)).first->second;
    }
};

FontconfigTextRasterizer::FontconfigTextRasterizer() = default;

FontconfigTextRasterizer::~FontconfigTextRasterizer() {
    // The sorted font lists before the configuration they came from.
    candidates_.clear();
    libraries_.reset();
}

// Started on the first text, so a program that never draws any pays nothing
// for reading the font configuration.
FontconfigTextRasterizer::Libraries& FontconfigTextRasterizer::libraries() {
    if (!libraries_) libraries_ = std::make_unique<Libraries>();
    return *libraries_;
}

const FontconfigTextRasterizer::Candidates* FontconfigTextRasterizer::candidatesFor(
    const FontName& name, bool chinese, std::string* error) {
    const auto key = std::make_tuple(lower(name.family), name.bold, name.italic, chinese);
    auto found = candidates_.find(key);
    if (found != candidates_.end()) return found->second.get();
    FcConfig* config = libraries().config;
    if (!config) {
        if (error) *error = "fontconfig could not be started";
        reportNoFont("fontconfig could not be started");
        return nullptr;
    }
    FcPattern* pattern = FcPatternCreate();
    if (!name.family.empty()) {
        FcPatternAddString(pattern, FC_FAMILY,
                           reinterpret_cast<const FcChar8*>(name.family.c_str()));
    }
    for (const std::string& standIn : FontName::standInsFor(name.family)) {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(standIn.c_str()));
    }
    FcPatternAddInteger(pattern, FC_WEIGHT, name.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, name.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Outline fonts only: SDL2_ttf draws them at any size.
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    if (chinese) {
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    }
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(config, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    if (!sorted || sorted->nfont == 0) {
        if (sorted) FcFontSetDestroy(sorted);
        if (error) *error = "no font is installed";
        reportNoFont("fontconfig knows of no font");
        return nullptr;
    }
    auto candidates = std::make_unique<Candidates>();
    candidates->fonts = sorted;
    const Candidates* kept = candidates.get();
    candidates_[key] = std::move(candidates);
    return kept;
}

void FontconfigTextRasterizer::reportNoFont(const std::string& why) {
    if (noFontReported_) return;
    noFontReported_ = true;
    Log::print(
        "Warning: no font found (%s); text is not shown. Install a font, e.g. fonts-dejavu-core",
        why.c_str());
}

bool FontconfigTextRasterizer::chooseFont(const std::string& fontName, const std::string& text,
                                          FontChoice* out, std::string* error) {
    const FontName name = FontName::parse(fontName);
    const std::vector<FcChar32> chars = codePoints(text);
    const bool chinese = std::any_of(chars.begin(), chars.end(), isHan);
    const Candidates* candidates = candidatesFor(name, chinese, error);
    if (!candidates) return false;

    // The first font, in fontconfig's order of preference, that covers every
    // character; when none does, the one that covers the most.
    int best = -1;
    std::size_t bestCovered = 0;
    for (int i = 0; i < candidates->fonts->nfont; ++i) {
        FcPattern* font = candidates->fonts->fonts[i];
        FcChar8* file = nullptr;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
        FcCharSet* charset = nullptr;
        std::size_t covered = 0;
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) == FcResultMatch) {
            for (FcChar32 c : chars) {
                if (c < 0x20 || FcCharSetHasChar(charset, c)) ++covered;
            }
        }
        if (best < 0 || covered > bestCovered) {
            best = i;
            bestCovered = covered;
        }
        if (covered == chars.size()) break;
    }
    if (best < 0) {
        if (error) *error = "no usable font file is installed";
        reportNoFont("fontconfig names no font file");
        return false;
    }
    FcPattern* font = candidates->fonts->fonts[best];
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetString(font, FC_FILE, 0, &file);
    FcPatternGetString(font, FC_FAMILY, 0, &family);
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(font, FC_SLANT, 0, &slant);
    out->file = reinterpret_cast<const char*>(file);
    out->family = family ? reinterpret_cast<const char*>(family) : "";
    out->index = index;
    out->bold = weight >= FC_WEIGHT_DEMIBOLD;
    out->italic = slant != FC_SLANT_ROMAN;
    return true;
}

TTF_Font* FontconfigTextRasterizer::fontFor(const TextRequest& request, std::string* error) {
    if (!(request.sizeInPixels > 0.0f) || request.sizeInPixels > 2048.0f) {
        if (error) *error = "font size out of range";
        return nullptr;
    }
    FontChoice choice;
    if (!chooseFont(request.fontName, request.text, &choice, error)) return nullptr;
    const int pixels = std::max(1, static_cast<int>(std::lround(request.sizeInPixels)));
    TTF_Font* font = libraries().open(choice, pixels, error);
    if (!font) return nullptr;
    // A style the chosen face lacks is drawn by SDL2_ttf.
    const FontName wanted = FontName::parse(request.fontName);
    int style = TTF_STYLE_NORMAL;
    if (wanted.bold && !choice.bold) style |= TTF_STYLE_BOLD;
    if (wanted.italic && !choice.italic) style |= TTF_STYLE_ITALIC;
    if (TTF_GetFontStyle(font) != style) TTF_SetFontStyle(font, style);
    TTF_SetFontWrappedAlign(font,
                            request.alignment == TextHAlignment::Center  ? TTF_WRAPPED_ALIGN_CENTER
                            : request.alignment == TextHAlignment::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                         : TTF_WRAPPED_ALIGN_LEFT);
    return font;
}

bool FontconfigTextRasterizer::rasterize(const TextRequest& request, Image* out,
                                         std::string* error) {
    TTF_Font* font = fontFor(request, error);
    if (!font) return false;
    if (request.text.empty()) {
        // No glyphs, but a line's height, as an empty label still has.
        *out = Image();
        return true;
    }
    SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(font, request.text.c_str(),
                                                           SDL_Color{255, 255, 255, 255}, 0);
    if (!rendered) {
        if (error) *error = std::string("cannot draw text: ") + TTF_GetError();
        return false;
    }
    // Copied channel by channel into the renderer's RGBA, without a
    // converted surface in between: the copy is the whole cost of a new text.
    const bool ok = rendered->format->BytesPerPixel == 4 &&
                    (!SDL_MUSTLOCK(rendered) || SDL_LockSurface(rendered) == 0);
    if (!ok) return imageFromSurface(rendered, "text", out, error);
    const SDL_PixelFormat& f = *rendered->format;
    // What SDL2_ttf draws (ARGB8888) into RGBA32 on this machine's byte
    // order is a swap of red and blue in each word, which compilers vectorise.
    const bool swapRedBlue =
        f.format == SDL_PIXELFORMAT_ARGB8888 && SDL_PIXELFORMAT_RGBA32 == SDL_PIXELFORMAT_ABGR8888;
    Image image(rendered->w, rendered->h);
    for (int y = 0; y < rendered->h; ++y) {
        const auto* src = static_cast<const unsigned char*>(rendered->pixels) +
                          static_cast<std::size_t>(y) * rendered->pitch;
        uint8_t* dst = image.pixel(0, y);
        for (int x = 0; x < rendered->w; ++x) {
            Uint32 p = 0;
            std::memcpy(&p, src + 4 * x, 4);
            Uint32 q = 0;
            if (swapRedBlue) {
                q = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
            } else {
                const Uint32 r = (p & f.Rmask) >> f.Rshift, g = (p & f.Gmask) >> f.Gshift;
                const Uint32 b = (p & f.Bmask) >> f.Bshift, a = (p & f.Amask) >> f.Ashift;
                const uint8_t rgba[4] = {static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                                         static_cast<uint8_t>(b), static_cast<uint8_t>(a)};
                std::memcpy(&q, rgba, 4);
            }
            std::memcpy(dst + 4 * x, &q, 4);
        }
    }
    if (SDL_MUSTLOCK(rendered)) SDL_UnlockSurface(rendered);
    SDL_FreeSurface(rendered);
    *out = std::move(image);
    return true;
}

bool FontconfigTextRasterizer::measure(const TextRequest& request, int* width, int* height,
                                       Image* drawn, std::string* error) {
    if (request.text.find('\n') != std::string::npos) {
        return TextRasterizer::measure(request, width, height, drawn, error);
    }
    TTF_Font* font = fontFor(request, error);
    if (!font) return false;
    if (request.text.empty()) {
        *width = 0;
        *height = 0;
        return true;
    }
    if (TTF_SizeUTF8(font, request.text.c_str(), width, height) != 0) {
        if (error) *error = std::string("cannot measure text: ") + TTF_GetError();
        return false;
    }
    return true;
}

}  // namespace engine
