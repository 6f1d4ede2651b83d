#pragma once

#include <cstdint>

// The calculator's keys. The values are fixed: the main screen also uses
// them as the node tags of its key pictures. The underlying type is fixed so
// that any int from the screen (including "no key") is a valid value.
enum CalculaterTag : std::int32_t {
    CalculaterTagNone = 991000,  // no key held; never passed to enter
    CalculaterTagSound = 991001,
    CalculaterTagClear = 991002,
    CalculaterTagBack = 991003,
    CalculaterTagNum0 = 991004,
    CalculaterTagNum1 = 991005,
    CalculaterTagNum2 = 991006,
    CalculaterTagNum3 = 991007,
    CalculaterTagNum4 = 991008,
    CalculaterTagNum5 = 991009,
    CalculaterTagNum6 = 991010,
    CalculaterTagNum7 = 991011,
    CalculaterTagNum8 = 991012,
    CalculaterTagNum9 = 991013,
    CalculaterTagPoint = 991014,
    CalculaterTagNegative = 991015,
    CalculaterTagPlus = 991016,
    CalculaterTagMinus = 991017,
    CalculaterTagTimes = 991018,
    CalculaterTagDivide = 991019,
    CalculaterTagEqual = 991020,
    CalculaterTagMC = 991021,
    CalculaterTagMR = 991022,
    CalculaterTagMPlus = 991023,
    CalculaterTagMMinus = 991024,
};
