# Deployment settings of the publisher. The defaults are the ad network's
# published test units (they only ever serve test ads) and a
# placeholder address; a release build passes its own with -D.
set(VOCALINO_IOS_BANNER_AD_UNIT_ID "ca-app-pub-3940256099942544/2934735716" CACHE STRING "iOS banner ad unit")
set(VOCALINO_IOS_SECOND_AD_UNIT_ID "ca-app-pub-3940256099942544/4411468910" CACHE STRING "iOS second ad unit")
set(VOCALINO_ANDROID_BANNER_AD_UNIT_ID "ca-app-pub-3940256099942544/6300978111" CACHE STRING "Android banner ad unit")
set(VOCALINO_ANDROID_SECOND_AD_UNIT_ID "ca-app-pub-3940256099942544/1033173712" CACHE STRING "Android second ad unit")
set(VOCALINO_FEEDBACK_EMAIL "feedback@example.com" CACHE STRING "Feedback e-mail address")
function(vocalino_publisher_definitions target)
  target_compile_definitions(${target} PUBLIC
    VOCALINO_IOS_BANNER_AD_UNIT_ID="${VOCALINO_IOS_BANNER_AD_UNIT_ID}"
    VOCALINO_IOS_SECOND_AD_UNIT_ID="${VOCALINO_IOS_SECOND_AD_UNIT_ID}"
    VOCALINO_ANDROID_BANNER_AD_UNIT_ID="${VOCALINO_ANDROID_BANNER_AD_UNIT_ID}"
    VOCALINO_ANDROID_SECOND_AD_UNIT_ID="${VOCALINO_ANDROID_SECOND_AD_UNIT_ID}"
    VOCALINO_FEEDBACK_EMAIL="${VOCALINO_FEEDBACK_EMAIL}")
endfunction()
