// The mesh files' token reader: whitespace-separated tokens with one token
// of look-ahead.
#include "render/mesh_file.h"

#include "core/value.h"

MeshTokenReader::MeshTokenReader(std::istream& stream) : error(false), in(stream), ended(false) {}

// A held token is handed out first; swapping it out leaves held empty, so the next read goes back
// to the stream.
std::string MeshTokenReader::NextToken() {
    if (!held.empty()) {
        std::string token;
        token.swap(held);
        return token;
    }
    std::string token;
    // A failed extraction marks the end and returns an empty token, which SkipBlock and Parse take
    // as the end of input.
    if (!(in >> token) || token.empty()) {
        ended = true;
        token.clear();
    }
    return token;
}

int MeshTokenReader::ReadInt() {
    return CValue(NextToken()).AsInt();
}

float MeshTokenReader::ReadFloat() {
    return CValue(NextToken()).AsFloat();
}

Vector3 MeshTokenReader::ReadVector3() {
    Vector3 v;
    v.x = ReadFloat();
    v.y = ReadFloat();
    v.z = ReadFloat();
    return v;
}

Matrix3 MeshTokenReader::ReadMatrix3() {
    Matrix3 m;
    // Fills m.m in storage order, one float per element, so the text must give each row's values
    // together.
    for (float& f : m.m)
        f = ReadFloat();
    return m;
}

bool MeshTokenReader::SkipToken() {
    NextToken();
    return true;
}

// Tokens before the first "{" are skipped as well. For "{ a { b } }", depth goes 1, 2, 1, 0, and
// the call returns true at the last brace.
bool MeshTokenReader::SkipBlock() {
    int depth = 0;
    for (;;) {
        std::string token = NextToken();
        if (token.empty()) {
            error = true;   // cut short before the balancing brace
            return false;
        }
        if (token == "{") {
            depth++;
        } else if (token == "}") {
            if (depth == 0) {
                error = true;
                return false;
            }
            if (--depth == 0)
                return true;
        }
    }
}

// The brace itself is consumed. Running out of input just returns and does not set the error flag.
void MeshTokenReader::SkipToBrace() {
    for (;;) {
        std::string token = NextToken();
        if (token.empty() || token == "{" || token == "}")
            return;
    }
}

const std::string& MeshTokenReader::PeekToken() {
    // At the end NextToken returns "", so held stays empty and AtEnd reports true.
    if (held.empty())
        held = NextToken();
    return held;
}

bool MeshTokenReader::PeekBrace() {
    const std::string& token = PeekToken();
    return token == "{" || token == "}";
}

bool MeshTokenReader::AtEnd() const {
    // A held token always counts as input left, even after the stream has hit eof.
    return held.empty() && (ended || in.eof());
}
