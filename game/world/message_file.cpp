/*
 * Reads a message file into entries, one per message line. The first line's second token is the
 * message count, the next line is skipped as a heading, and each line after it is split into an
 * identifier, a name, an image, a quoted format and trailing arguments. Lines that are too long or
 * malformed are reported and skipped. A file shorter than its count is reported, and parsing stops
 * with the entries read so far kept. ReadMessageFile opens the path and hands the stream to
 * ParseMessageFile.
 */
#include "game/world/message_file.h"

#include "core/error.h"
#include "core/files.h"
#include "core/sections.h"
#include "core/strings.h"
#include "game/world/text_fields.h"

namespace {

// A double quote ends a token like a blank, so an opening quote right after the image still ends
// the image.
const char* const TokenSeparators = " \"\t";

// Once a start, as many as the file's cap allows.
void Report(const std::string& fileName, size_t index, const std::string& what) {
    ReportErrorOnce(fileName, "Error", "LoadMessages()-" + fileName + " line " + IntToString((int)index + 1) +
                             ": " + what);
}

// The next token from at, ended by a separator; at is left on that separator.
std::string NextToken(const std::string& line, size_t& at) {
    // Leading separators are skipped; a line with nothing left returns empty and leaves at on the
    // end, so every later call returns empty too.
    at = line.find_first_not_of(TokenSeparators, at);
    if (at == std::string::npos) {
        at = line.size();
        return std::string();
    }
    size_t end = line.find_first_of(TokenSeparators, at);
    if (end == std::string::npos) {
        end = line.size();
    }
    std::string token = line.substr(at, end - at);
    at = end;
    return token;
}

bool ParseMessageLine(const std::string& line, MessageFileEntry& entry, std::string& fault) {
    size_t at = 0;
    std::string id = NextToken(line, at);
    entry.name = NextToken(line, at);
    entry.image = NextToken(line, at);
    // Testing the image alone suffices: a token is empty only at the line's end, so an empty image
    // means fewer than three tokens.
    if (entry.image.empty()) {
        fault = "needs an identifier, a name and an image";
        return false;
    }
    // The identifier is checked after the token count, so a short line reports the missing fields
    // first.
    if (!ParseIntField(id, entry.id)) {
        fault = "bad identifier \"" + id + "\"";
        return false;
    }
    // However many blanks stand before the opening quote, the format is the
    // quoted text; an empty "" is a format too.
    at = line.find_first_not_of(" \t", at);
    if (at == std::string::npos) {
        at = line.size();
    } else if (line[at] == '"') {
        at++;
    }
    // With no closing quote the format runs to the end of the line and the arguments are empty.
    size_t close = line.find('"', at);
    if (close == std::string::npos) {
        close = line.size();
    }
    entry.format = line.substr(at, close - at);
    // For 1 Bob face "Hi %s" player the format is Hi %s and the arguments are player, trimmed of
    // blanks.
    entry.arguments = close < line.size() ? TrimBlanks(line.substr(close + 1)) : std::string();
    return true;
}

}  // namespace

void ParseMessageFile(std::istream& in, const std::string& fileName,
                      std::vector<MessageFileEntry>& messages) {
    std::vector<std::string> lines;
    ReadAllLines(in, lines);
    std::vector<std::string> tokens;
    if (!lines.empty()) {
        SplitString(lines[0], tokens, TokenSeparators);
    }
    int count = 0;
    if (tokens.size() < 2 || !ParseIntField(tokens[1], count) || count < 0) {
        Report(fileName, 0, "no message count");
        return;
    }
    // The count line is followed by a heading; the messages start after it.
    for (int n = 0; n < count && n < MaxSectionCount; n++) {
        size_t index = 2 + (size_t)n;
        if (index >= lines.size()) {
            Report(fileName, index, "ends after " + IntToString(n) + " of " + IntToString(count) +
                                        " messages");
            return;
        }
        MessageFileEntry entry;
        entry.line = (int)index + 1;
        std::string fault;
        // A line over the limit is reported and skipped without being parsed.
        if (lines[index].size() > MaxMessageLine) {
            fault = "line longer than " + IntToString((int)MaxMessageLine) + " characters";
        } else if (ParseMessageLine(lines[index], entry, fault)) {
            messages.push_back(entry);
            continue;
        }
        Report(fileName, index, fault + ", message skipped");
    }
}

bool ReadMessageFile(const std::string& path, std::vector<MessageFileEntry>& messages) {
    std::ifstream in;
    // Only a file that cannot be opened returns false; a file whose every line failed still
    // returns true.
    if (!OpenInputFile(in, path)) {
        return false;
    }
    ParseMessageFile(in, path, messages);
    return true;
}
