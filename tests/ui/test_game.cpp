// The battle state and its overlay on the headless back-end with the
// shipped data: start-up of a battle, the pause flow, the radar, the
// dialogue lines and a battle without a player.
#include "tests/game/world/world_fixture.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "app/state_manager.h"
#include "core/error.h"
#include "core/files.h"
#include "game/player/player_controller.h"
#include "game/soldiers/vehicle.h"
#include "game/stats.h"
#include "game/weapons/weapon.h"
#include "render/null/null_backend.h"
#include "render/render_maths.h"
#include "tests/ui/test_menu_input.h"
#include "ui/campaign.h"
#include "ui/game.h"
#include "ui/menu.h"
#include "ui/test_states.h"

namespace {

class GameTest : public WorldTest {
protected:
    // Clears the state stack and the player controller before WorldTest tears down its own world,
    // so the next test starts with no pushed state and no controlled soldier.
    void TearDown() override {
        CStateManager::ResetForTests();
        g_playerController.Reset();
        WorldTest::TearDown();
    }
    // A full Escape press: the key goes down, then up, each with a frame of input at the screen
    // centre with the left button up and one state manager update of 0.016 s, so the top state
    // sees both edges.
    void Escape() {
        for (bool down : {true, false}) {
            input.Key(KEY_ESCAPE, down);
            input.Frame(400, 300, false);
            CStateManager::Update(0.016f);
        }
    }
    // The overlay over the test world for `player` (none when null), the
    // cursor at rest.
    void StartUI(CGameUI& ui, CSoldier* player) {
        // The controller is given its soldier before the overlay is set up over the fixture's
        // world; the frame that follows leaves the mouse at rest with no button down.
        g_playerController.SetSoldier(player);
        ui.Init(world.get());
        input.Frame(400, 300, false);
    }
    MenuInput input;
};

// A recorded 2D picture: its colour and how far it reaches up and down.
struct Picture {
    uint32_t colour;
    float top, bottom;
};

// The recorded 2D pictures that show one image, in draw order.
std::vector<Picture> DrawnPictures(CGameUI& ui, const std::string& image) {
    // Records exactly one draw of the overlay and pairs each recorded "primitive" event with the
    // next entry of the recorded primitives, in order.
    NullStartRecording();
    ui.Draw();
    NullStopRecording();
    std::vector<Picture> pictures;
    size_t primitive = 0;
    for (const std::string& e : NullRecordedEvents()) {
        std::istringstream in(e);
        std::string word, type, vertices, colour, texture;
        in >> word >> type >> vertices >> colour;
        // Reads the rest of the line as the texture name, so the name is compared whole even if it
        // holds spaces.
        std::getline(in >> std::ws, texture);
        if (word != "primitive")
            continue;
        // The counter moves on for every primitive event, matched or not, so events and primitives
        // stay paired; at() throws if there are more primitive events than recorded primitives.
        const NullPrimitive& p = NullRecordedPrimitives().at(primitive++);
        if (texture != image || p.vertices.empty())
            continue;
        // The colour is read as hex; top and bottom both start at the first vertex's y and widen
        // over every vertex, top taking the smallest y.
        Picture picture{uint32_t(std::stoul(colour, nullptr, 16)), p.vertices[0].position[1],
                        p.vertices[0].position[1]};
        for (const NullVertex& v : p.vertices) {
            picture.top = std::min(picture.top, v.position[1]);
            picture.bottom = std::max(picture.bottom, v.position[1]);
        }
        pictures.push_back(picture);
    }
    return pictures;
}

// The closing quote of the "Long" entry lies DialogueEntryLength characters in, past where the
// entry is cut, so that format comes back empty. Text before the opening quote and after the first
// argument ("junk", "rest") is dropped.
TEST(DialogueEntryTest, KeysFormatsArgumentsAndTruncation) {
    std::string longLine = "\"" + std::string(DialogueEntryLength, 'x') + "\" 5";
    std::istringstream in("Ammo Rifle\n  junk \"Picked up %i rounds\" 0 rest\nPickup Rifle\n"
                          "\"Take it\"\nammo rifle\n\"wrong case\" 1\nLong\n" + longLine + "\nNoQuote\nplain\n");
    DialogueEntry ammo = ReadDialogueEntry(in, "Ammo Rifle");
    EXPECT_EQ(ammo.format, "Picked up %i rounds");
    EXPECT_EQ(ammo.arguments, "0");
    DialogueEntry pickup = ReadDialogueEntry(in, "Pickup Rifle");   // searched from the start again
    EXPECT_EQ(pickup.format, "Take it");
    EXPECT_EQ(pickup.arguments, "");
    EXPECT_EQ(ReadDialogueEntry(in, "Ammo rifle").format, "");      // exact case only
    EXPECT_EQ(ReadDialogueEntry(in, "Missing").format, "");
    EXPECT_EQ(ReadDialogueEntry(in, "Long").format, "");            // the closing quote was cut off
    EXPECT_EQ(ReadDialogueEntry(in, "NoQuote").format, "");
}

// There is one ammunition line per weapon type plus one more, the last; AmmoLine maps any kind
// above the grenade kind onto that last line and a negative kind to null.
TEST_F(GameTest, ShippedLinesCoverEveryWeaponGrenadeAndSeat) {
    std::ifstream file;
    ASSERT_TRUE(OpenInputFile(file, DialogueFile));
    CUIDialogue dialogue;
    EXPECT_TRUE(dialogue.Read(file).empty());
    ASSERT_EQ(dialogue.ammoLines.size(), g_weaponTypes.size() + 1);
    for (const DialogueEntry& e : dialogue.ammoLines) EXPECT_NE(e.format, "");
    for (const DialogueEntry& e : dialogue.pickupLines) EXPECT_NE(e.format, "");
    ASSERT_EQ(dialogue.vehicleLines.size(), g_vehicleTypes.size());
    for (size_t v = 0; v < g_vehicleTypes.size(); v++) {
        ASSERT_EQ(dialogue.vehicleLines[v].size(), g_vehicleTypes[v].seatBones.size());
        for (const DialogueEntry& e : dialogue.vehicleLines[v]) EXPECT_NE(e.format, "") << v;
    }
    EXPECT_EQ(dialogue.AmmoLine(-1), nullptr);
    EXPECT_EQ(dialogue.AmmoLine(NoticeGrenadeKind + 5), &dialogue.ammoLines.back());
}

// A dialogue file that is missing, or lacks lines, gives empty lines and is
// reported once a start, naming what is missing: every battle reads it.
TEST_F(GameTest, MissingDialogueLinesAreReportedOnce) {
    // Each file is loaded twice, as two battles would, yet each file adds only one report, so
    // three files give three reports in all.
    const int reports = ErrorReportCount();
    CUIDialogue dialogue;
    for (int battle = 0; battle < 2; battle++)
        dialogue.Load("no_such_ui.txt");
    EXPECT_EQ(ErrorReportCount(), reports + 1);
    EXPECT_EQ(LastErrorReport(), "Error: CUIDialogue::Load()-Unable to open no_such_ui.txt: no pick-up, "
                                 "ammunition or seat lines are shown");
    ASSERT_EQ(dialogue.pickupLines.size(), g_weaponTypes.size());
    EXPECT_EQ(dialogue.pickupLines[1].format, "");

    // Every Ammo and Pickup key is present; the only vehicle key has a line with no quotes, so it
    // counts as missing along with the grenade line and the second Buggy seat.
    std::string text;
    for (const WeaponType& w : g_weaponTypes)
        text += "Ammo " + w.name + "\n\"%i rounds\" 0\nPickup " + w.name + "\n\"Take it\"\n";
    text += "Vehicle Buggy Seat_Driver\nno quotes\n";
    std::ofstream("part_ui.txt") << text;
    for (int battle = 0; battle < 2; battle++)
        dialogue.Load("part_ui.txt");
    std::remove("part_ui.txt");
    EXPECT_EQ(ErrorReportCount(), reports + 2);
    EXPECT_EQ(LastErrorReport(), "Error: CUIDialogue::Load()-part_ui.txt has no line for \"Ammo Grenade\", "
                                 "\"Vehicle Buggy Seat_Driver\", \"Vehicle Buggy Seat_Gunner\"");
    EXPECT_EQ(dialogue.pickupLines[1].format, "Take it");

    // Random bytes: every key is missing; the report names the first few.
    std::mt19937 rng(42);
    std::string bytes;
    for (int i = 0; i < 4096; i++)
        bytes += char(rng() % 256);
    std::ofstream("random_ui.txt", std::ios::binary) << bytes;
    dialogue.Load("random_ui.txt");
    std::remove("random_ui.txt");
    EXPECT_EQ(ErrorReportCount(), reports + 3);
    EXPECT_NE(LastErrorReport().find("random_ui.txt has no line for \"Ammo Combat Knife\", \"Pickup Combat Knife\""),
              std::string::npos)
        << LastErrorReport();
    EXPECT_NE(LastErrorReport().find(" and 7 more"), std::string::npos) << LastErrorReport();
}

// Pushing the game sets the controller's soldier to the world's first soldier and its camera to
// camera 0, and points g_gameCameras at the game's cameras. Three updates of 0.05 s must leave a
// play time above 0.05.
TEST_F(GameTest, BattleStartsPausesResumesAndLeavesForTheCampaign) {
    CGame* game = new CGame();
    CStateManager::Push(game);
    CWorld& battle = game->GetWorld();
    ASSERT_FALSE(battle.soldiers.empty());
    EXPECT_EQ(g_playerController.GetSoldier(), battle.soldiers.front());
    EXPECT_EQ(g_playerController.GetCamera(), game->GetCameras().GetCamera(0));
    EXPECT_TRUE(g_playerController.IsActive());
    EXPECT_EQ(g_gameCameras, &game->GetCameras());
    for (int i = 0; i < 3; i++) {
        input.Frame(400, 300, false);
        CStateManager::Update(0.05f);
        CStateManager::Draw();
    }
    EXPECT_GT(game->GetPlayTime(), 0.05f);
    EXPECT_EQ(game->GetRenderer().GetTime(), 0.0f) << "items on the ground glow steadily";
    EXPECT_EQ(CurrentCamera, game->GetCameras().GetCamera(0));

    // Paused: the player has no control and the world's objects stand.
    auto expectPaused = [&](bool paused) {
        EXPECT_EQ(game->GetUI().GetMode(), paused ? UI_MODE_PAUSE : UI_MODE_REGULAR);
        EXPECT_EQ(g_playerController.IsActive(), !paused);
        EXPECT_EQ(battle.objectsRun, !paused);
    };
    Escape();
    expectPaused(true);
    CStateManager::Draw();
    Escape();
    expectPaused(false);
    // The resume button gives control back as Escape does.
    Escape();
    ASSERT_NE(game->GetUI().GetOverlayMenu(), nullptr);
    // Button id 1 of the pause overlay resumes.
    input.Choose(game->GetUI().GetOverlayMenu(), 1);
    expectPaused(false);
    // While the game-over overlay is open a pause request is refused and the mode stays
    // UI_MODE_GAMEOVER.
    game->GetUI().OpenGameOverMenu();   // never beside another overlay
    EXPECT_EQ(game->GetUI().GetMode(), UI_MODE_GAMEOVER);
    game->GetUI().OpenPauseMenu();
    EXPECT_EQ(game->GetUI().GetMode(), UI_MODE_GAMEOVER);
    game->GetUI().CloseGameOverMenu();

    Escape();
    // Button id 3 leaves the battle: the campaign, on its mission page, becomes the only state on
    // the stack.
    input.Choose(game->GetUI().GetOverlayMenu(), 3);
    CCampaign* campaign = dynamic_cast<CCampaign*>(CStateManager::Top());
    ASSERT_NE(campaign, nullptr);
    EXPECT_EQ(campaign->GetPage(), CAMPAIGN_PAGE_MISSION);
    EXPECT_EQ(CStateManager::StackSize(), 1);
    // The battle is gone and nothing points into it.
    EXPECT_EQ(g_playerController.GetSoldier(), nullptr);
    EXPECT_EQ(g_playerController.GetCamera(), nullptr);
    EXPECT_EQ(g_gameCameras, nullptr);
}

// A battle started while the old one still exists takes the controller over;
// deleting the old one afterwards must leave it to the new battle.
TEST_F(GameTest, AnOldBattleDeletedLateLeavesTheControllerToTheNewOne) {
    // Neither game is pushed; making the second hands the controller to its world.
    CGame* old = new CGame();
    CGame* current = new CGame();
    CSoldier* player = g_playerController.GetSoldier();
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(player->world, &current->GetWorld());
    delete old;
    // Deleting a test world must not touch the controller either.
    delete new CTestParticles();   // a test world made and gone meanwhile
    EXPECT_EQ(g_playerController.GetSoldier(), player);
    EXPECT_EQ(g_playerController.GetCamera(), current->GetCameras().GetCamera(0));
    EXPECT_TRUE(g_playerController.IsActive());
    // Deleting the game that owns the controller clears its soldier and camera and deactivates it.
    delete current;
    EXPECT_EQ(g_playerController.GetSoldier(), nullptr);
    EXPECT_EQ(g_playerController.GetCamera(), nullptr);
    EXPECT_FALSE(g_playerController.IsActive());
}

// The player sits at the origin facing +x. Of the four other soldiers (one on the player's spot,
// one 30 away in x and 5 in height, one 30.5 away in y, one dead) only two give dots.
TEST_F(GameTest, RadarReachAndASoldierOnThePlayer) {
    CSoldier* player = AddSoldier(Vector3{0, 0, 0}, 0);
    player->facing = Vector3{1, 0, 0};
    AddSoldier(Vector3{0, 0, 0}, 1);      // on the player's spot
    AddSoldier(Vector3{30, 0, 5}, 0);     // height does not count
    AddSoldier(Vector3{0, 30.5f, 0}, 1);
    CSoldier* dead = AddSoldier(Vector3{5, 0, 0}, 1);
    dead->health = 0.0f;
    CGameUI ui;
    StartUI(ui, player);
    ui.Update(0.016f);
    const std::vector<RadarDot>& dots = ui.GetRadarDots();
    ASSERT_EQ(dots.size(), 2u);
    // Every dot must be finite, the soldier at zero distance from the player included.
    for (const RadarDot& d : dots) EXPECT_TRUE(std::isfinite(d.x) && std::isfinite(d.y));
    EXPECT_EQ(dots[0].kind, 1);
    // Ahead (+x) is up the radar.
    EXPECT_NEAR(dots[0].x, 0.0f, 1e-3f);
    // A soldier straight ahead lands at x 0 and y -60: negative y is up the radar.
    EXPECT_NEAR(dots[0].y, -60.0f, 1e-3f);
    EXPECT_EQ(dots[1].kind, 0);
    EXPECT_EQ(DrawnPictures(ui, "data\\ui\\radar.png").size(), 1u);
}

TEST_F(GameTest, StatusPanelLightsTheRoundsLeftInTheClip) {
    CSoldier* player = AddSoldier(Vector3{0, 0, 0}, 0);
    CGameUI ui;
    StartUI(ui, player);
    CWeapon& rifle = player->GetCurrentWeapon();
    ASSERT_EQ(rifle.type, WeaponRifle);
    const int clipSize = GetWeaponType(rifle.type).clipSize;
    const std::string icon = GetProjectileType(rifle.type).image;
    ASSERT_FALSE(icon.empty());
    ASSERT_GT(clipSize, 3);
    // The cool-down is cleared before each shot so all three fire, leaving clipSize - 3 rounds.
    for (int shot = 0; shot < 3; shot++) {
        rifle.coolDown = 0.0f;
        player->Fire();
    }
    ASSERT_EQ(rifle.clip, clipSize - 3);
    ui.Update(0.016f);
    std::vector<Picture> rounds = DrawnPictures(ui, icon);
    ASSERT_EQ(rounds.size(), size_t(clipSize));
    // One picture per round of the clip: loaded rounds at alpha 1, spent ones at 0.2.
    for (int i = 0; i < clipSize; i++)
        EXPECT_EQ(rounds[i].colour, AlphaToWhite(i < rifle.clip ? 1.0f : 0.2f)) << "round " << i;

    // The largest clip the stats accept: the rows stop at the top of the
    // screen, the last one still showing, the loaded rounds first.
    g_weaponTypes[rifle.type].clipSize = MaxRoundCount;
    // The clip size is restored right after the draw, before any assertion, so a failure cannot
    // leave the global weapon table changed for later tests.
    rounds = DrawnPictures(ui, icon);
    g_weaponTypes[rifle.type].clipSize = clipSize;
    ASSERT_GT(rounds.size(), size_t(rifle.clip));
    ASSERT_LT(rounds.size(), 1000u);
    float highest = rounds[0].top;
    for (size_t i = 0; i < rounds.size(); i++) {
        // Every drawn row must reach below y 0, and the highest top must be at or above 0, so no
        // row that would still show is dropped; fewer than 1000 pictures keeps the count bounded.
        EXPECT_GT(rounds[i].bottom, 0.0f) << "round " << i;
        EXPECT_EQ(rounds[i].colour, AlphaToWhite(int(i) < rifle.clip ? 1.0f : 0.2f)) << "round " << i;
        highest = std::min(highest, rounds[i].top);
    }
    EXPECT_LE(highest, 0.0f) << "a row that would still show was left out";
}

TEST_F(GameTest, NoticesBecomeOneTimedLineAndBadKindsAndSeatsAreIgnored) {
    CSoldier* player = AddSoldier(Vector3{0, 0, 0}, 0);
    CGameUI ui;
    StartUI(ui, player);
    // One notice of kind 1 and two with kinds outside the valid range; two updates must drain the
    // whole queue.
    player->pickupNotices.push_back(PickupNotice{1, 30});
    player->pickupNotices.push_back(PickupNotice{-3, 1});
    player->pickupNotices.push_back(PickupNotice{NoticeGrenadeKind + 40, 2});
    ui.Update(0.016f);
    ui.Update(0.016f);
    EXPECT_TRUE(player->pickupNotices.empty());
    ASSERT_EQ(ui.GetDialogue().timedLines.size(), 2u);
    // The first timed line uses the ammunition line of kind 1; an update of DialogueLineTime
    // expires them all.
    EXPECT_EQ(ui.GetDialogue().timedLines.front().block.GetFormat(), ui.GetDialogue().ammoLines[1].format);
    ui.Update(DialogueLineTime);
    EXPECT_TRUE(ui.GetDialogue().timedLines.empty());

    CVehicle* vehicle = new CVehicle(world.get(), 0);
    world->AddVehicle(vehicle);
    player->vehicle = vehicle;
    // Seat 99 lies outside the vehicle's seats and must show no line; seat 0 shows exactly one.
    player->seat = 99;
    ui.Update(0.016f);
    EXPECT_TRUE(ui.GetDialogue().currentLines.empty());
    player->seat = 0;
    ui.Update(0.016f);
    EXPECT_EQ(ui.GetDialogue().currentLines.size(), 1u);
    ui.Draw();
    // The vehicle pointer is cleared before the soldier and world are torn down.
    player->vehicle = nullptr;
}

TEST_F(GameTest, NoPlayerSoldierSkipsThePlayerParts) {
    CGameUI ui;
    StartUI(ui, nullptr);
    world->messageShowing = true;
    // With no player the radar stays empty and is not drawn, while the dialogue fade still follows
    // the half-second update.
    ui.Update(0.5f);
    EXPECT_TRUE(ui.GetRadarDots().empty());
    EXPECT_FLOAT_EQ(ui.GetDialogueFade(), 0.5f);
    EXPECT_TRUE(DrawnPictures(ui, "data\\ui\\radar.png").empty()) << "no radar without a player";
}

TEST_F(GameTest, TestStatesRunAndGo) {
    // The triangle: D moves corner 0 along +x, K corner 2 along +y.
    Vector3 start0 = g_testTriangle[0], start2 = g_testTriangle[2];
    // Key codes 0x20 and 0x25 are D and K; after a one-second update each corner has moved by
    // TestGeoSpeed. The global triangle is put back afterwards.
    for (int key : {0x20, 0x25}) input.Key(key, true);
    input.Frame(400, 300, false);
    CTestGeo geo;
    geo.Update(1.0f);
    geo.Draw();
    EXPECT_FLOAT_EQ(g_testTriangle[0].x, start0.x + TestGeoSpeed);
    EXPECT_FLOAT_EQ(g_testTriangle[2].y, start2.y + TestGeoSpeed);
    for (int key : {0x20, 0x25}) input.Key(key, false);
    g_testTriangle[0] = start0;
    g_testTriangle[2] = start2;

    // Pushes the state and checks its name, then runs three frames with G and Y down only on the
    // second, so each key is pressed and released once, then runs the check and empties the stack.
    auto run = [&](CGameState* state, const char* name, const std::function<void()>& check) {
        CStateManager::Push(state);
        std::string got;
        CStateManager::GetCurrentName(got);
        EXPECT_EQ(got, name);
        for (int i = 0; i < 3; i++) {
            for (int key : {0x22, 0x15}) input.Key(key, i == 1);   // G, Y
            input.Frame(400, 300, false);
            CStateManager::Update(0.05f);
            CStateManager::Draw();
        }
        for (int key : {0x22, 0x15}) input.Key(key, false);
        check();
        CStateManager::ResetForTests();
    };
    run(new CTestParticles(), "CTestParticles", [] {});
    run(new CTestGameAI(), "CTestGameAI", [] {});
    EXPECT_EQ(g_playerController.GetSoldier(), nullptr);

    // Making the state gives the controller a soldier in a squad. Y deals 5 points: armour 2 goes
    // first, then health 3, killing the soldier; its weapons all drop, and G adds one more item,
    // so dropped weapons end at items + 1.
    CTestPlayerGame* player = new CTestPlayerGame();
    CSoldier* soldier = g_playerController.GetSoldier();
    ASSERT_NE(soldier, nullptr);
    ASSERT_NE(soldier->ai.squad, nullptr);
    soldier->SetArmour(2.0f);
    soldier->SetHealth(3.0f);
    size_t items = player->GetWorld().droppedWeapons.size() + soldier->weapons.size();
    // Y: 5 points, the 2 of armour first, and the last 3 of health kill the
    // soldier as a hit would; G: one item at the origin.
    run(player, "CTestPlayerGame", [&] {
        EXPECT_EQ(soldier->GetHealth(), 0.0f);
        EXPECT_TRUE(soldier->weapons.empty());
        EXPECT_EQ(player->GetWorld().droppedWeapons.size(), items + 1);
        EXPECT_EQ(soldier->ai.squad, nullptr);
    });
    // Once the stack is reset the controller no longer holds the dead soldier.
    EXPECT_EQ(g_playerController.GetSoldier(), nullptr);
}

}  // namespace
