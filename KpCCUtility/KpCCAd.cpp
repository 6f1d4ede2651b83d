/*
 * Connects the banner ad to its Java class: it sizes a banner, sends the request and the stop, and
 * brings the result back. Outgoing calls look up a static Java method by name and signature, and a
 * failed lookup is logged and the call dropped. Sizing depends on Java too, since the dip to pixel
 * conversion is done there. A result enters through the exported JNI function, passes through
 * handleRequestCallback and ends as a notification posted on the UI thread. Nothing is remembered
 * between calls.
 */
#include "KpCCUtility/KpCCAd.h"

#include "KpCCUtility/KpCCResolution.h"
#include "KpCCUtility/KpCCUtility.h"

#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/director/Director.h"
#include "engine/java/JavaBridge.h"
#include "engine/time/NotificationCenter.h"

#include <climits>
#include <cmath>

namespace {

const char kJavaClass[] = "kp/AdWrapper/AdWrapper";
const char kRequestResultEvent[] = "KP_CC_EVENT_AD_REQUEST_RESULT";

// Banner tiers in dip, largest first; the last is taken when none fits.
const engine::Size kTiers[] = {{728.0f, 90.0f}, {468.0f, 60.0f}};
const engine::Size kSmallestTier(320.0f, 50.0f);

// A conversion through the Java side, truncated toward zero; 0 when the
// method is missing. An answer no int can hold is clamped (NaN gives 0).
int convert(const char* name, float value) {
    engine::JavaStaticMethod method = engine::JavaBridge::getStaticMethod(kJavaClass, name, "(F)F");
    if (!method) {
        engine::Log::print("FAIL: AdWrapper - %s", name);
        return 0;
    }
    // Truncation drops the fraction on either side of zero: 75.9 becomes 75 and -75.9 becomes -75.
    const float converted = std::trunc(method.callFloat({value}));
    if (std::isnan(converted)) return 0;
    // As a float INT_MAX rounds up to 2147483648, so >= already catches the first value the cast
    // below could not hold; such a cast would be undefined.
    if (converted >= static_cast<float>(INT_MAX)) return INT_MAX;
    if (converted <= static_cast<float>(INT_MIN)) return INT_MIN;
    return static_cast<int>(converted);
}

int dip2px(float dip) { return convert("jniDip2Px", dip); }

// The other direction is part of the Java side's interface; nothing here
// needs it yet.
[[maybe_unused]] int px2dip(float px) { return convert("jniPx2Dip", px); }

void postRequestResult(bool success) {
    engine::NotificationCenter::getInstance().postNotification(kRequestResultEvent,
                                                               engine::Value(success));
}

}  // namespace

void KpCCAd::suggestAdSize(engine::Size& adSize, engine::Size& adDesignSize) {
    const KpCCResolution resolution = KpCCUtility::getCurrentResolution();
    // Writes both out parameters even when the tier does not fit, so the last call decides what
    // the caller gets. At 2 pixels per dip, 468x60 becomes 936x120 pixels; with a frameScaleFactor
    // of 1.5 that is 624x80 design points, and it fits a frame of at least 936x120.
    auto measure = [&](const engine::Size& tier) {
        adSize = tier;
        const auto pixelWidth = static_cast<float>(dip2px(adSize.width));
        const auto pixelHeight = static_cast<float>(dip2px(adSize.height));
        adDesignSize = engine::Size(pixelWidth / resolution.frameScaleFactor,
                                    pixelHeight / resolution.frameScaleFactor);
        return resolution.frameWidth >= pixelWidth && resolution.frameHeight >= pixelHeight;
    };
    bool fits = false;
    for (const engine::Size& tier : kTiers) {
        fits = measure(tier);
        if (fits) break;
    }
    // Called only to fill in the sizes; the answer is ignored, so this tier is returned even for a
    // frame smaller than it.
    if (!fits) measure(kSmallestTier);
    engine::Log::print("AD (android), [adFrameSize=%.0fx%.0f, adCCSize=%.0fx%.0f]", adSize.width,
                       adSize.height, adDesignSize.width, adDesignSize.height);
}

void KpCCAd::request(engine::Rect first, engine::Rect second, std::string adUnitId) {
    // The signature stands for eight floats, a string and no result. The arguments below must keep
    // that order: x, y, width and height of the first rectangle, then of the second.
    engine::JavaStaticMethod method = engine::JavaBridge::getStaticMethod(
        kJavaClass, "jniAdmobRequest", "(FFFFFFFFLjava/lang/String;)V");
    if (!method) {
        engine::Log::print("FAIL: AdWrapper - jniAdmobRequest");
        return;
    }
    engine::JavaLocalRef unit = method.newString(adUnitId);
    method.callVoid({first.origin.x, first.origin.y, first.size.width, first.size.height,
                     second.origin.x, second.origin.y, second.size.width, second.size.height,
                     unit});
}

void KpCCAd::stop() {
    engine::JavaStaticMethod method =
        engine::JavaBridge::getStaticMethod(kJavaClass, "jniAdmobStop", "()V");
    if (!method) {
        engine::Log::print("FAIL: AdWrapper - jniAdmobStop");
        return;
    }
    method.callVoid();
}

void KpCCAd::handleRequestCallback(int result) {
    engine::Log::print("AD, handleRequestCallback: %d", result);
    const bool success = result != 0;
    // A report before the engine runs (the Java side may load the library
    // and answer first) has nobody to tell.
    if (!engine::Director::hasInstance() || !engine::NotificationCenter::hasInstance()) return;
    if (engine::JavaBridge::isUIThread()) {
        postRequestResult(success);
    } else {
        // The flag is captured by value because the function runs after this call has returned.
        engine::Director::getInstance().getScheduler().performFunctionInUIThread(
            [success] { postRequestResult(success); });
    }
}

extern "C" void Java_kp_AdWrapper_AdWrapper_jniHandleAdmobRequestCallback(
    engine::JniEnvHandle /*env*/, engine::JniClassHandle /*cls*/, int result) {
    KpCCAd::handleRequestCallback(result);
}
