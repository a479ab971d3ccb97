#include <cmath>

#include "core/error.h"
#include "core/files.h"
#include "core/sections.h"
#include "core/strings.h"
#include "game/stats.h"

namespace {

const char* const TabSeparators = "\t";
const char* const VehicleSeparators = "\t,()";

// Fields of a row of each table; a vehicle's seat names follow its seven.
const size_t SoldierFields = 6;
const size_t WeaponFields = 11;
const size_t GrenadeFields = 9;
const size_t VehicleFields = 7;
const size_t ProjectileFields = 9;

size_t FieldsRead(const SoldierType&) { return SoldierFields; }
size_t FieldsRead(const WeaponType&) { return WeaponFields; }
size_t FieldsRead(const GrenadeType&) { return GrenadeFields; }
size_t FieldsRead(const VehicleType& row) { return VehicleFields + row.seatBones.size(); }
size_t FieldsRead(const ProjectileType&) { return ProjectileFields; }

// Reads a stats file: a first line whose second token is the row count, a
// heading line, then the rows. Each row is split into its fields and handed to
// parse, which fills the row or names its fault. Battles refer to rows by
// their position in the file, so a faulty row keeps its place as an empty row
// (later rows must not move up) and the table is marked faulty; a file that
// ends early stops the loading there.
template <class Row, class Parse>
bool ParseTable(std::istream& in, const std::string& fileName, const char* loader,
                const char* separators, std::vector<Row>& table, std::string* faults, Parse parse) {
    bool whole = true;
    std::string line;
    std::vector<std::string> fields;
    int lineNumber = 1;
    if (!ReadTextLine(in, line)) {
        ReportError("Error", std::string(loader) + "-" + fileName + " is empty");
        return true;
    }
    SplitString(line, fields, separators);
    int count = fields.size() >= 2 ? TextToInt(fields[1]) : 0;
    if (fields.size() < 2) {
        ReportError("Error", std::string(loader) + "-" + fileName + " line 1: no row count");
    }
    ReadTextLine(in, line);  // column heading
    lineNumber++;

    for (int i = 0; i < count; i++) {
        if (!ReadTextLine(in, line)) {
            ReportError("Error", std::string(loader) + "-" + fileName + " ends after " +
                                     IntToString(i) + " of " + IntToString(count) + " rows");
            return whole;
        }
        lineNumber++;
        if (line.size() > (size_t)MaxTextLine - 1) {
            line.resize(MaxTextLine - 1);
        }
        SplitString(line, fields, separators);
        Row row = Row();
        std::string fault;
        const bool read = parse(fields, row, fault);
        if (read && fields.size() > FieldsRead(row)) {
            // The row reads the fields its table has; the rest may be a
            // file's own notes, so the row loads, but is not taken silently.
            fault = IntToString((int)fields.size()) + " fields of " + IntToString((int)FieldsRead(row)) +
                    ", the last " + IntToString((int)(fields.size() - FieldsRead(row))) + " not read";
        }
        if (!fault.empty()) {
            const std::string where = fileName + " line " + IntToString(lineNumber) + ": " + fault;
            ReportErrorOnce(fileName, "Error", std::string(loader) + "-" + where);
            if (!read && faults) {
                *faults += (faults->empty() ? "" : "\n") + where + ".";
            }
        }
        if (!read) {
            whole = false;
            row = Row();
        }
        table.push_back(row);
    }
    return whole;
}

bool TooFew(const std::vector<std::string>& f, size_t needed, std::string& fault) {
    if (f.size() >= needed) {
        return false;
    }
    fault = "too few fields (" + IntToString((int)f.size()) + " of " + IntToString((int)needed) + ")";
    return true;
}

// A float field; "nan", "inf" and numbers past the float range are faults:
// they would reach damage, health and speeds and every sum made of them.
bool Float(const std::vector<std::string>& f, size_t i, float& out, std::string& fault) {
    out = TextToFloat(f[i]);
    if (std::isfinite(out)) {
        return true;
    }
    fault = "field " + IntToString((int)i + 1) + " is not a finite number (\"" + f[i] + "\")";
    return false;
}

// A file the row names, put after the table's folder for it. The name must
// stay below that folder: "..\..\x.mbm" would load a model or an image from
// anywhere on the disk.
bool FileIn(const char* folder, const std::vector<std::string>& f, size_t i, const char* what, std::string& out,
            std::string& fault) {
    if (IsPathBelowFolder(f[i])) {
        out = folder + f[i];
        return true;
    }
    fault = std::string(what) + " \"" + f[i] + "\" (field " + IntToString((int)i + 1) + ") is not a file below " +
            folder;
    return false;
}

// A count field (rounds of a clip, of a weapon, of its reserve): from 0 to
// MaxRoundCount, so the weapons' sums of them never overflow.
bool Count(const std::vector<std::string>& f, size_t i, int& out, std::string& fault) {
    out = TextToInt(f[i]);
    if (out >= 0 && out <= MaxRoundCount) {
        return true;
    }
    fault = "field " + IntToString((int)i + 1) + " is not a count from 0 to " +
            IntToString(MaxRoundCount) + " (\"" + f[i] + "\")";
    return false;
}

bool ParseSoldierRow(const std::vector<std::string>& f, SoldierType& row, std::string& fault) {
    if (TooFew(f, SoldierFields, fault)) {
        return false;
    }
    row.name = f[0];
    row.weapon = TextToInt(f[2]);
    return FileIn("data\\models\\characters\\", f, 1, "model", row.model, fault) &&
           Float(f, 3, row.maxArmour, fault) && Float(f, 4, row.health, fault) && Float(f, 5, row.speed, fault);
}

bool ParseWeaponRow(const std::vector<std::string>& f, WeaponType& row, std::string& fault) {
    if (TooFew(f, WeaponFields, fault)) {
        return false;
    }
    row.name = f[0];
    if (!FileIn("data\\ui\\", f, 1, "image", row.image, fault) ||
        !FileIn("data\\models\\weapons\\", f, 2, "model", row.model, fault) || !Count(f, 3, row.clipSize, fault) ||
        !Count(f, 4, row.ammunition, fault) || !Count(f, 5, row.maxReserve, fault)) {
        return false;
    }
    // A new weapon's reserve is its ammunition less the clip: below 0 a reload
    // leaves a negative clip, above the maximum reserve a pick-up takes rounds
    // away (the amount added comes out negative).
    const int reserve = row.ammunition - row.clipSize;
    if (reserve < 0) {
        fault = "ammunition " + IntToString(row.ammunition) + " (field 5) is below the clip size " +
                IntToString(row.clipSize) + " (field 4)";
        return false;
    }
    if (reserve > row.maxReserve) {
        fault = "ammunition " + IntToString(row.ammunition) + " (field 5) less the clip size " +
                IntToString(row.clipSize) + " (field 4) is above the maximum reserve " +
                IntToString(row.maxReserve) + " (field 6)";
        return false;
    }
    return Float(f, 6, row.reloadTime, fault) && Float(f, 7, row.coolDown, fault) &&
           Float(f, 8, row.damage, fault) && Float(f, 9, row.fourthFloat, fault) &&
           Float(f, 10, row.muzzleSpeed, fault);
}

bool ParseGrenadeRow(const std::vector<std::string>& f, GrenadeType& row, std::string& fault) {
    if (TooFew(f, GrenadeFields, fault) || !FileIn("data\\ui\\", f, 1, "icon", row.icon, fault) ||
        !FileIn("data\\models\\projectiles\\", f, 2, "model", row.model, fault)) {
        return false;
    }
    row.name = f[0];
    row.firstInt = TextToInt(f[3]);
    row.secondInt = TextToInt(f[4]);
    return Float(f, 5, row.firstFloat, fault) && Float(f, 6, row.blast, fault) &&
           Float(f, 7, row.throwSpeed, fault) && Float(f, 8, row.fuse, fault);
}

bool ParseVehicleRow(const std::vector<std::string>& f, VehicleType& row, std::string& fault) {
    if (TooFew(f, VehicleFields, fault) || !FileIn("data\\models\\vehicles\\", f, 1, "model", row.model, fault)) {
        return false;
    }
    int seats = TextToInt(f[6]);
    if (seats < 0) {
        fault = "negative seat count";
        return false;
    }
    if (TooFew(f, VehicleFields + (size_t)seats, fault)) {
        return false;
    }
    row.name = f[0];
    for (int i = 0; i < 4; i++) {
        if (!Float(f, 2 + i, row.floats[i], fault)) {
            return false;
        }
    }
    row.seatBones.assign(f.begin() + 7, f.begin() + 7 + seats);
    return true;
}

bool ParseProjectileRow(const std::vector<std::string>& f, ProjectileType& row, std::string& fault) {
    if (TooFew(f, ProjectileFields, fault)) {
        return false;
    }
    row.name = f[0];
    // A text that starts with '0' names no image.
    if ((f[1][0] != '0' && !FileIn("data\\ui\\", f, 1, "image", row.image, fault)) ||
        !FileIn("data\\models\\projectiles\\", f, 2, "model", row.model, fault) || !Float(f, 3, row.mass, fault) ||
        !Float(f, 4, row.bounceFactor, fault) || !Float(f, 5, row.acceleration, fault) ||
        !Float(f, 6, row.sixthFloat, fault) || !Float(f, 7, row.drag, fault) || !Float(f, 8, row.gravityFactor, fault)) {
        return false;
    }
    // The drag step divides by the mass.
    if (row.drag != 0.0f && !(row.mass > 0.0f)) {
        fault = "drag without a positive mass";
        return false;
    }
    return true;
}

// Faulty rows of the files loaded since the tables were last cleared.
std::string s_rowFaults;

// Opens the file and runs the parser on it; false when it cannot be opened.
template <class Row>
bool LoadTable(const std::string& path, const char* loader, std::vector<Row>& table,
               bool (*parse)(std::istream&, const std::string&, std::vector<Row>&, std::string*)) {
    std::ifstream in;
    if (!OpenInputFile(in, path)) {
        ReportError("Error", std::string(loader) + "-Unable to open " + path);
        return false;
    }
    std::string faults;
    if (!parse(in, path, table, &faults)) {
        s_rowFaults += (s_rowFaults.empty() ? "" : "\n") + faults;
    }
    return true;
}

}  // namespace

const std::string& StatsRowFaults() { return s_rowFaults; }

void ClearStatsTables() {
    g_soldierTypes.clear();
    g_weaponTypes.clear();
    g_grenadeTypes.clear();
    g_vehicleTypes.clear();
    g_projectileTypes.clear();
    s_rowFaults.clear();
}

bool ParseSoldierTypes(std::istream& in, const std::string& fileName, std::vector<SoldierType>& table,
                       std::string* faults) {
    return ParseTable(in, fileName, "LoadSoldierTypes()", TabSeparators, table, faults, ParseSoldierRow);
}

bool ParseWeaponTypes(std::istream& in, const std::string& fileName, std::vector<WeaponType>& table,
                      std::string* faults) {
    return ParseTable(in, fileName, "LoadWeaponTypes()", TabSeparators, table, faults, ParseWeaponRow);
}

bool ParseGrenadeTypes(std::istream& in, const std::string& fileName, std::vector<GrenadeType>& table,
                       std::string* faults) {
    return ParseTable(in, fileName, "LoadGrenadeTypes()", TabSeparators, table, faults, ParseGrenadeRow);
}

bool ParseVehicleTypes(std::istream& in, const std::string& fileName, std::vector<VehicleType>& table,
                       std::string* faults) {
    return ParseTable(in, fileName, "LoadVehicleTypes()", VehicleSeparators, table, faults, ParseVehicleRow);
}

bool ParseProjectileTypes(std::istream& in, const std::string& fileName, std::vector<ProjectileType>& table,
                          std::string* faults) {
    return ParseTable(in, fileName, "LoadProjectileTypes()", TabSeparators, table, faults, ParseProjectileRow);
}

bool LoadSoldierTypes(const std::string& path) {
    return LoadTable(path, "LoadSoldierTypes()", g_soldierTypes, ParseSoldierTypes);
}

bool LoadWeaponTypes(const std::string& path) {
    return LoadTable(path, "LoadWeaponTypes()", g_weaponTypes, ParseWeaponTypes);
}

bool LoadGrenadeTypes(const std::string& path) {
    return LoadTable(path, "LoadGrenadeTypes()", g_grenadeTypes, ParseGrenadeTypes);
}

bool LoadVehicleTypes(const std::string& path) {
    return LoadTable(path, "LoadVehicleTypes()", g_vehicleTypes, ParseVehicleTypes);
}

bool LoadProjectileTypes(const std::string& path) {
    return LoadTable(path, "LoadProjectileTypes()", g_projectileTypes, ParseProjectileTypes);
}
