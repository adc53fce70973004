// Reads a number given on a command line, for the test tools and the
// benchmark driver: the whole text must be the number. std::atof and
// std::stod take "2x" for 2 and "" for 0, so a mistyped option would quietly
// run with another value. On false the value is left as it was, and the caller
// names the option and the text in its error.
#pragma once

bool ReadNumber(const char* text, double& value);
bool ReadNumber(const char* text, int& value);
