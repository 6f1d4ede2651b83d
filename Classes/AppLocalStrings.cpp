#include "Classes/AppLocalStrings.h"

#include "KpCCUtility/KpCCResourceString.h"

namespace {

struct LocalString {
    const char* key;
    const char* lang;
    const char* text;
};

// Keys with only an English row read the same in every language. The colons
// of 语音：, 音效： and 关于我们： are full-width; those of the English
// texts are ASCII.
const LocalString kLocalStrings[] = {
    {"appFullName", "en", "Vocalino"},
    {"appFullName", "zh", "沃卡利诺"},
    {"appLanguage", "en", "English"},
    {"appLanguage", "zh", "中文"},
    {"appLanguage", "ru", "русский"},
    {"OK", "en", "OK"},
    {"OK", "zh", "确定"},
    {"OK", "ru", "OK"},
    {"Cancel", "en", "Cancel"},
    {"Cancel", "zh", "取消"},
    {"Cancel", "ru", "Отмена"},
    {"exitAndroidToast", "en", "Press again to exit"},
    {"exitAndroidToast", "zh", "再按一次退出程序"},
    {"exitAndroidToast", "ru", "Нажмите еще раз"},
    {"Settings", "en", "Settings"},
    {"Settings", "zh", "设置"},
    {"Feedback", "en", "Feedback"},
    {"Feedback", "zh", "意见反馈"},
    {"Remark", "en", "Remark"},
    {"Remark", "zh", "给我评价"},
    {"产品策划", "zh", "策划"},
    {"产品策划", "en", "Producer"},
    {"程序", "zh", "程序"},
    {"程序", "en", "Programming"},
    {"美术", "zh", "美术"},
    {"美术", "en", "Art"},
    {"语音", "zh", "语音"},
    {"语音", "en", "Voice"},
    {"语音\uFF1A", "en", "Language:"},
    {"中文", "en", "中文"},
    {"英文", "en", "EN"},
    {"音效\uFF1A", "en", "Sound Effect:"},
    {"关于我们\uFF1A", "en", "About:"},
    // Beyond the 33 rows above: the settings panel's captions read Chinese
    // on a Chinese system.
    {"语音\uFF1A", "zh", "语音\uFF1A"},
    {"音效\uFF1A", "zh", "音效\uFF1A"},
    {"关于我们\uFF1A", "zh", "关于我们\uFF1A"},
};

}  // namespace

void AppLocalStrings::init() {
    KpCCResourceString* store = KpCCResourceString::shared();
    store->resetLocStrings();
    for (const auto& row : kLocalStrings) store->setLocString(row.key, row.lang, row.text);
}

void AppLocalStrings::uninit() { KpCCResourceString::releaseShared(); }
