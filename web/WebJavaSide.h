#pragma once

namespace vocalino {

// The app's "Java side" in the browser: every static method the app and the
// helper library look up (kp/KpCCUtility/KpCCUtility, kp/AdWrapper/AdWrapper)
// is registered with the Java bridge as a call of the page's JavaScript
// object Module.javaSide[class path][method name], the arguments and the
// result passed as JSON. So KpCCUtility and KpCCAd run unchanged; a method
// the page lacks takes the app's usual "FAIL: ..." path.
class WebJavaSide {
public:
    // Installs the side for every later lookup.
    static void install();
};

}  // namespace vocalino
