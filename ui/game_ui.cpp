/*
 * Loads the dialogue lines for pick-ups, ammunition and vehicle seats and runs the in-battle
 * interface: the regular menu, one pause or game-over overlay at a time, the dialogue lines and
 * the radar dots. The dialogue lists are filled in the order of g_weaponTypes, the first grenade
 * type and g_vehicleTypes, so later lookups index them by type number. Init must run before
 * Update; it sets the world and loads the dialogue, the menu and the textures. Each Update either
 * pauses on Escape or refreshes the dialogue, the fade and the radar, then returns what the
 * regular menu's Update gives.
 */
#include "ui/game_ui.h"

#include <cmath>
#include <sstream>

#include "app/keyboard.h"
#include "app/state_manager.h"
#include "core/error.h"
#include "core/files.h"
#include "core/sections.h"
#include "core/strings.h"
#include "game/player/player_controller.h"
#include "game/soldiers/soldier.h"
#include "game/soldiers/vehicle.h"
#include "game/stats.h"
#include "game/weapons/weapon.h"
#include "game/world/world.h"
#include "render/backend.h"
#include "render/image.h"
#include "ui/campaign.h"
#include "ui/menu.h"

// Reads the second line ReadTextLine returns after the key's section and cuts it to
// DialogueEntryLength. For example, the line "Picked up %d" 5 rounds gives the format Picked up %d
// and the arguments 5, the first word after the closing quote. Any failure leaves the format
// empty, and an empty pair of quotes does too; Read counts both as missing.
DialogueEntry ReadDialogueEntry(std::istream& in, const std::string& key) {
    DialogueEntry entry;
    std::string line;
    if (!FindSection(in, key) || !ReadTextLine(in, line) || !ReadTextLine(in, line)) {
        return entry;
    }
    if (line.size() > DialogueEntryLength) {
        line.resize(DialogueEntryLength);
    }
    size_t open = line.find('"');
    size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    if (close == std::string::npos) {
        return entry;
    }
    entry.format = line.substr(open + 1, close - open - 1);
    size_t start = line.find_first_not_of(' ', close + 1);
    if (start != std::string::npos) {
        // When the word is the last on the line, find returns npos and substr takes the rest of
        // the line.
        entry.arguments = line.substr(start, line.find(' ', start) - start);
    }
    return entry;
}

// Entries with an empty format are still pushed, so each list stays aligned with its type table.
// The grenade line lands at index g_weaponTypes.size(), where AmmoLine looks for it.
std::vector<std::string> CUIDialogue::Read(std::istream& in) {
    ammoLines.clear();
    pickupLines.clear();
    vehicleLines.clear();
    std::vector<std::string> missing;
    auto entry = [&](const std::string& key) {
        DialogueEntry e = ReadDialogueEntry(in, key);
        if (e.format.empty()) {
            missing.push_back(key);
        }
        return e;
    };
    for (const WeaponType& weapon : g_weaponTypes) {
        ammoLines.push_back(entry("Ammo " + weapon.name));
        pickupLines.push_back(entry("Pickup " + weapon.name));
    }
    if (!g_grenadeTypes.empty()) {
        ammoLines.push_back(entry("Ammo " + g_grenadeTypes[0].name));
    }
    for (const VehicleType& vehicle : g_vehicleTypes) {
        vehicleLines.emplace_back();
        for (const std::string& seat : vehicle.seatBones) {
            vehicleLines.back().push_back(entry("Vehicle " + vehicle.name + " " + seat));
        }
    }
    return missing;
}

void CUIDialogue::Load(const std::string& fileName) {
    std::ifstream file;
    std::istringstream none;
    const bool opened = OpenInputFile(file, fileName);
    // When the file does not open, Read still runs, on an empty stream, so every list keeps its
    // full length of empty entries; the list of missing keys is then dropped.
    const std::vector<std::string> missing = Read(opened ? static_cast<std::istream&>(file) : none);
    // Every battle's display reads the file: its fault is one report a start.
    if (!opened) {
        ReportErrorOnce(fileName, "Error", "CUIDialogue::Load()-Unable to open " + fileName +
                                               ": no pick-up, ammunition or seat lines are shown");
        return;
    }
    if (missing.empty()) {
        return;
    }
    // At most eight keys are named: eleven missing keys give eight quoted names followed by "and 3
    // more".
    const size_t shown = 8;
    std::string keys;
    for (size_t i = 0; i < missing.size() && i < shown; i++) {
        keys += (i ? ", \"" : "\"") + missing[i] + "\"";
    }
    if (missing.size() > shown) {
        keys += " and " + IntToString(int(missing.size() - shown)) + " more";
    }
    ReportErrorOnce(fileName, "Error", "CUIDialogue::Load()-" + fileName + " has no line for " + keys);
}

// Gives null for a negative kind, and for a grenade kind when there was no grenade type to give
// the line its index.
const DialogueEntry* CUIDialogue::AmmoLine(int kind) const {
    if (kind < 0) {
        return nullptr;
    }
    // Only the first grenade type has a line; every grenade kind shares it.
    size_t index = kind >= NoticeGrenadeKind ? g_weaponTypes.size() : size_t(kind);
    return index < ammoLines.size() ? &ammoLines[index] : nullptr;
}

CGameUI::CGameUI()
    : world(nullptr), regularMenu(nullptr), overlayMenu(nullptr), dialogBoxWidth(0.0f),
      dialogueFade(0.0f), mode(UI_MODE_REGULAR) {}

CGameUI::~CGameUI() {
    delete overlayMenu;
    delete regularMenu;
}

// Can run again for a new battle: the old regular menu is deleted and replaced, and the radar and
// the fade start over.
void CGameUI::Init(CWorld* battle) {
    world = battle;
    dialogue.Load(DialogueFile);
    radarDots.clear();
    dialogueFade = 0.0f;
    mode = UI_MODE_REGULAR;
    delete regularMenu;
    regularMenu = new CMenu;
    regularMenu->Load(RegularMenuFile);
    LoadTextureClamped(radar, "data\\ui\\radar.png");
    LoadTextureClamped(groupIcon, "data\\ui\\group_icon.png");
    LoadTextureClamped(healthBar, "data\\ui\\health_bar.png");
    LoadTextureClamped(grenadePicture, "data\\ui\\grenade_pic.png");
    LoadTextureClamped(avatar, "data\\ui\\avatar.png");
    LoadTextureClamped(redDot, "data\\ui\\red_dot.png");
    LoadTextureClamped(yellowDot, "data\\ui\\yellow_dot.png");
    LoadTextureClamped(greenDot, "data\\ui\\green_dot.png");
    LoadTextureClamped(target, "data\\ui\\target.png");
    // The box is placed by the image's width but never drawn, so it is only
    // decoded: its width need not suit a texture.
    CImage box;
    dialogBoxWidth = box.LoadFromFile("data\\ui\\dialog_box.png") ? float(box.GetWidth()) : 0.0f;
}

// Null without a world; otherwise the controller's soldier, which may itself be null.
CSoldier* CGameUI::Player() const {
    return world ? g_playerController.GetSoldier() : nullptr;
}

// Leaves x and y untouched when there is no menu or no button with that id.
bool CGameUI::Anchor(int id, float& x, float& y) const {
    CMenuButton* button = regularMenu ? regularMenu->FindButton(id) : nullptr;
    if (!button) {
        return false;
    }
    x = button->x;
    y = button->y;
    return true;
}

// Does nothing while any overlay is open, so pressing Escape again stacks no second menu. Buttons
// 5 and 6 start hidden; UpdatePauseMenu's cases 2 and 6 switch between them and the rest.
void CGameUI::OpenPauseMenu() {
    if (overlayMenu) {
        return;
    }
    overlayMenu = new CMenu;
    overlayMenu->Load(PauseMenuFile);
    overlayMenu->SetButtonHidden(6, true);
    overlayMenu->SetButtonHidden(5, true);
    mode = UI_MODE_PAUSE;
}

void CGameUI::CloseOverlay() {
    delete overlayMenu;
    overlayMenu = nullptr;
    mode = UI_MODE_REGULAR;
}

// Closes only the pause overlay and leaves a game-over menu in place.
void CGameUI::ClosePauseMenu() {
    if (mode == UI_MODE_PAUSE) {
        CloseOverlay();
    }
}

void CGameUI::OpenGameOverMenu() {
    if (overlayMenu) {
        return;
    }
    overlayMenu = new CMenu;
    overlayMenu->Load(GameOverMenuFile);
    mode = UI_MODE_GAMEOVER;
}

void CGameUI::CloseGameOverMenu() {
    if (mode == UI_MODE_GAMEOVER) {
        CloseOverlay();
    }
}

// Undoes what the Escape branch of Update does: the controller is active again and the world's
// objects run.
void CGameUI::Resume() {
    g_playerController.SetActive(true);
    if (world) {
        world->SetObjectsRun(true);
    }
}

// Escape resumes the game even before the overlay is checked, which mirrors how Update opened it.
void CGameUI::UpdatePauseMenu() {
    if (g_keyboard.IsKeyPressed(KEY_ESCAPE)) {
        Resume();
        ClosePauseMenu();
        return;
    }
    if (!overlayMenu) {
        return;
    }
    switch (overlayMenu->Update()) {
    case 1:
        // The button resumes as Escape does.
        Resume();
        ClosePauseMenu();
        break;
    case 2:
        overlayMenu->SetAllHidden(true);
        overlayMenu->SetButtonHidden(6, false);
        overlayMenu->SetButtonHidden(5, false);
        overlayMenu->SetButtonHidden(7, false);
        break;
    case 3:
        CStateManager::SwitchTo(new CCampaign(CAMPAIGN_PAGE_MISSION));
        break;
    case 6:
        overlayMenu->SetAllHidden(false);
        overlayMenu->SetButtonHidden(6, true);
        overlayMenu->SetButtonHidden(5, true);
        break;
    default:
        break;
    }
}

// Its case 1 resumes the game and its case 2 leaves for the campaign's mission page, as the pause
// menu's cases 1 and 3 do.
void CGameUI::UpdateGameOverMenu() {
    if (!overlayMenu) {
        return;
    }
    switch (overlayMenu->Update()) {
    case 1:
        Resume();
        CloseGameOverMenu();
        break;
    case 2:
        CStateManager::SwitchTo(new CCampaign(CAMPAIGN_PAGE_MISSION));
        break;
    default:
        break;
    }
}

// The arguments come separately, so ammunition lines can take the notice's amount instead of the
// entry's own arguments.
static void SetLine(CTextBlock& block, const DialogueEntry& entry, const std::string& arguments) {
    CTextBlock::SetFormatFromString(block, entry.format, arguments);
}

// Timed lines lose dt each frame and are erased once their time is below zero. The current line is
// rebuilt every frame, and a vehicle seat's line wins over a pick-up line. A type or seat out of
// range gives no line.
void CGameUI::UpdateDialogue(CSoldier* player, float dt) {
    for (auto it = dialogue.timedLines.begin(); it != dialogue.timedLines.end();) {
        it->remaining -= dt;
        it = it->remaining < 0.0f ? dialogue.timedLines.erase(it) : std::next(it);
    }
    dialogue.currentLines.clear();
    const DialogueEntry* current = nullptr;
    if (player->vehicle) {
        int type = player->vehicle->type;
        if (type >= 0 && size_t(type) < dialogue.vehicleLines.size() && player->seat >= 0 &&
            size_t(player->seat) < dialogue.vehicleLines[type].size()) {
            current = &dialogue.vehicleLines[type][player->seat];
        }
    } else if (player->weaponInReach) {
        int type = player->weaponInReach->type;
        if (type >= 0 && size_t(type) < dialogue.pickupLines.size()) {
            current = &dialogue.pickupLines[type];
        }
    }
    if (current) {
        dialogue.currentLines.emplace_back();
        SetLine(dialogue.currentLines.back(), *current, current->arguments);
    }
    // Each notice becomes one line and is gone.
    for (const PickupNotice& notice : player->pickupNotices) {
        const DialogueEntry* line = dialogue.AmmoLine(notice.kind);
        if (!line) {
            continue;
        }
        dialogue.timedLines.emplace_back();
        dialogue.timedLines.back().remaining = dialogue.lineTime;
        SetLine(dialogue.timedLines.back().block, *line, std::to_string(notice.amount));
    }
    // Cleared so each notice turns into a line only once.
    player->pickupNotices.clear();
}

// Rotates each offset so the player's facing maps to (0, -1) and doubles its length. Facing +x, a
// soldier 10 units ahead gives c = 0 and s = -1, so the dot lands at (0, -20). Soldiers farther
// than RadarReach / 2 are skipped.
void CGameUI::UpdateRadar(CSoldier* player) {
    radarDots.clear();
    Vector3 centre = player->GetPosition();
    float heading = std::atan2(player->facing.y, player->facing.x);
    float angle = -heading - 1.5707964f;
    float c = std::cos(angle), s = std::sin(angle);
    for (size_t team = 0; team < world->teams.size(); team++) {
        for (CSoldier* soldier : world->teams[team]) {
            if (soldier == player || soldier->GetHealth() <= 0.0f) {
                continue;
            }
            Vector3 p = soldier->GetPosition();
            float dx = p.x - centre.x, dy = p.y - centre.y;
            float l = std::sqrt(dx * dx + dy * dy);
            // A soldier standing on the player has no direction: no dot.
            if (2.0f * l > RadarReach || l <= 0.0f) {
                continue;
            }
            float ux = dx / l, uy = dy / l;
            RadarDot dot;
            dot.x = (ux * c - uy * s) * 2.0f * l;
            dot.y = (ux * s + uy * c) * 2.0f * l;
            // Kind 1 is the player's team and kind 2 any other; the team is the index into
            // world->teams.
            dot.kind = int(team) == player->team ? 1 : 2;
            radarDots.push_back(dot);
        }
    }
    // The player's own dot, of kind 0, sits at the centre and is always added last.
    radarDots.push_back(RadarDot{0.0f, 0.0f, 0});
}

// The Escape frame returns 0 and skips the menu. dialogueFade climbs by dt while the world shows a
// message and falls otherwise, kept within 0 to 1: half a second of showing gives 0.5.
int32_t CGameUI::Update(float dt) {
    if (g_keyboard.IsKeyPressed(KEY_ESCAPE)) {
        g_playerController.SetActive(false);
        if (world) {
            world->SetObjectsRun(false);
        }
        OpenPauseMenu();
        return 0;
    }
    CSoldier* player = Player();
    if (player) {
        UpdateDialogue(player, dt);
    }
    bool showing = world && world->messageShowing;
    dialogueFade += showing ? dt : -dt;
    dialogueFade = dialogueFade < 0.0f ? 0.0f : (dialogueFade > 1.0f ? 1.0f : dialogueFade);
    if (player) {
        UpdateRadar(player);
    } else {
        radarDots.clear();
    }
    return regularMenu ? regularMenu->Update() : 0;
}
