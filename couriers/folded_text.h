#pragma once
// Texts as users paste them mix full-width and ASCII forms: ＳＦ１２３,
// １２－３－４５６７, 取件码：. Folding maps each such character to its ASCII
// twin, one UTF-16 unit for one, so that patterns written in ASCII read both
// and an offset in the folded text is an offset in the unfolded one.
//  - U+FF01..U+FF5E (full-width ASCII) to U+0021..U+007E;
//  - the ideographic and the no-break space to a space;
//  - hyphens, dashes and the minus sign (U+2010..U+2015, U+2212, U+FE58,
//    U+FE63) to '-'.

#include <string>
#include <string_view>

std::u16string Fold_Text(std::string_view utf8);

// The units of an ASCII span as a std::string (any other unit is skipped;
// the spans read out of folded texts are ASCII by their patterns).
std::string Fold_Ascii(std::u16string_view units);

// A name or code as lookups compare it: folded, ASCII letters in lower case,
// spaces around it dropped; UTF-8.
std::string Fold_Key(std::string_view utf8);
