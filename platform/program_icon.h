// The program's icon as its window carries it: the 48 px picture of
// desktop/icons, grey levels in rows from the top, made into
// program_icon.cpp by scripts/make-icons. Built in, so that a build that is
// not installed shows it too. Only CSDL::SetWindowIcon reads it.
#pragma once

inline constexpr int programIconSize = 48;
extern const unsigned char programIconGrey[programIconSize * programIconSize];
