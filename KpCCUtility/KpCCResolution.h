#pragma once

// A chosen screen resolution: the frame in pixels and the design area in
// points, with the scale factors between them.
class KpCCResolution {
public:
    KpCCResolution();
    KpCCResolution(int frameWidth, int frameHeight, float frameScaleFactor, int designWidth,
                   int designHeight, float designScaleFactor);

    float frameWidth;
    float frameHeight;
    // Frame pixels per design point.
    float frameScaleFactor;
    float designWidth;
    float designHeight;
    // Pixels of a picture per design point (the content scale factor).
    float designScaleFactor;
};
