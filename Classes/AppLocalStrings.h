#pragma once

// The app's own texts in the localized string table.
class AppLocalStrings {
public:
    AppLocalStrings() = delete;

    // Empties the table and loads the app's texts.
    static void init();
    // Releases the string store.
    static void uninit();
};
