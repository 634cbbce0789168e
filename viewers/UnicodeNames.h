#pragma once
#include <QString>

// A character's Unicode name from ICU, its alias where ICU gives one instead; a control character,
// which Unicode names by aliases only, by its first alias of the control kind ("CHARACTER
// TABULATION"). Empty for a code point without either.
QString UnicodeName(char32_t codePoint);
