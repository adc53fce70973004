// The leaves list that tests/data/koch-leaves.txt holds, written and read.
#include <fstream>
#include <sstream>

#include "tests/support/leaf_recorder.h"

void CLeafRecorder::WriteList(std::ostream& out, const std::vector<Leaf>& leaves)
{
    for (const Leaf& l : leaves)
        out << l.x0 << ' ' << l.y0 << ' ' << l.x1 << ' ' << l.y1 << '\n';
}

bool CLeafRecorder::ReadList(const std::string& path, std::vector<Leaf>& leaves, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    // A file that cannot be opened leaves the caller's list alone; after a bad line it holds the
    // leaves read before that line.
    leaves.clear();
    std::string line;
    // Comment lines are counted too, so the number in the error is the line's place in the file.
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line[0] == '#')
            continue;
        std::istringstream fields(line);
        Leaf leaf{};
        std::string rest;
        // Reading a fifth field has to fail, or the line is refused. An empty line is refused as
        // well, having no first number.
        if (!(fields >> leaf.x0 >> leaf.y0 >> leaf.x1 >> leaf.y1) || (fields >> rest)) {
            error = path + ":" + std::to_string(number) + ": not \"x0 y0 x1 y1\": " + line;
            return false;
        }
        leaves.push_back(leaf);
    }
    return true;
}

std::ostream& operator<<(std::ostream& out, const CLeafRecorder::Leaf& leaf)
{
    return out << "(" << leaf.x0 << ", " << leaf.y0 << ")-(" << leaf.x1 << ", " << leaf.y1 << ")";
}
