/*
 * Defines the record's memberwise constructors; a fresh record holds empty strings.
 */
#include "Classes/AppSettingsJson.h"

AppSettingsJson::AppSettingsJson() = default;

AppSettingsJson::AppSettingsJson(const AppSettingsJson& other) = default;
