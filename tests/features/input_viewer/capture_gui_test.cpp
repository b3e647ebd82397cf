// CTest labels: tsan
// The input viewer's capture against a real X server (a private Xvfb driven by xdotool) and SDL's
// virtual game controllers, through the two commands as the page calls them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "aides/affichage_virtuel.hpp"
#include "aides/banc_commandes.hpp"
#include "aides/capture_journal.hpp"
#include "aides/horloge_manuelle.hpp"
#include "features/input_viewer/capture.hpp"
#include "features/input_viewer/commandes.hpp"

using namespace std::chrono_literals;
using aides::AffichageVirtuel;

namespace {

struct BancViewer : aides::BancCommandes {
    BancViewer() { input_viewer::enregistrer_commandes(registre); }

    void demarrer() { ASSERT_EQ(*appeler("input_viewer_demarrer"), Resultat<Json>(Json(nullptr))); }
    void arreter() { ASSERT_EQ(*appeler("input_viewer_arreter"), Resultat<Json>(Json(nullptr))); }

    std::vector<Json> charges(std::string_view evenement) const { return app->charges(evenement); }
    std::size_t combien(std::string_view evenement, const Json& charge) const { return app->nombre(evenement, charge); }
    bool attendre_nombre(std::string_view evenement, const Json& charge, std::size_t n) const {
        return aides::attendre_que([&] { return app->nombre(evenement, charge) == n; }, 10s);
    }
    ::testing::AssertionResult attendre(std::string_view evenement, const Json& charge) const {
        if (aides::attendre_que([&] { return app->nombre(evenement, charge) > 0; }, 10s)) return ::testing::AssertionSuccess();
        auto echec = ::testing::AssertionFailure() << charge.dump() << " jamais reçu ; reçus :";
        for (const auto& c : app->charges(evenement)) echec << "\n  " << c.dump();
        return echec;
    }
    // Down then up, each seen before the next step.
    void frapper(const AffichageVirtuel& affichage, const std::string& keysym, std::string_view nom) const {
        const auto bas = touche(nom, "down"), haut = touche(nom, "up");
        const auto deja = combien("input-viewer:clavier", bas);
        ASSERT_TRUE(affichage.outil({"xdotool", "keydown", keysym}));
        ASSERT_TRUE(attendre_nombre("input-viewer:clavier", bas, deja + 1)) << nom;
        ASSERT_TRUE(affichage.outil({"xdotool", "keyup", keysym}));
        ASSERT_TRUE(attendre_nombre("input-viewer:clavier", haut, deja + 1)) << nom;
    }
    static Json touche(std::string_view nom, std::string_view etat) { return Json{{"touche", nom}, {"etat", etat}}; }
};

Json souris(bool gauche, bool milieu, bool droite, int x, int y) {
    return Json{{"boutons", {{"gauche", gauche}, {"milieu", milieu}, {"droite", droite}}}, {"x", x}, {"y", y}};
}

bool fils_de_capture(int n) {
    return aides::attendre_que(
        [n] {
            return aides::fils_nommes("qiv-clavier") == n && aides::fils_nommes("qiv-souris") == n &&
                   aides::fils_nommes("qiv-manettes") == n;
        },
        10s);
}

}  // namespace

TEST(InputViewer, ClavierEnTouchesPhysiques) {
    AffichageVirtuel affichage;
    BancViewer banc;
    aides::CaptureJournal journal;
    banc.demarrer();
    ASSERT_TRUE(fils_de_capture(1));
    // Right-hand modifiers go by their key code (the evdev codes of the server): xdotool would press
    // the left one as well to type their keysym.
    for (const auto& [keysym, nom] : {std::pair{"a", "KeyA"}, {"Shift_L", "ShiftLeft"}, {"108", "AltRight"},
                                      {"KP_Begin", "Numpad5"}, {"KP_Add", "NumpadAdd"}, {"KP_Enter", "NumpadEnter"},
                                      {"Return", "Enter"}, {"F12", "F12"}, {"134", "MetaRight"}}) {
        banc.frapper(affichage, keysym, nom);
    }
    // F13 and Pause have no place on the viewer: nothing; the barrier key after them arrives alone.
    ASSERT_TRUE(affichage.outil({"xdotool", "keydown", "F13", "keydown", "Pause", "keyup", "F13", "keyup", "Pause"}));
    banc.frapper(affichage, "b", "KeyB");
    EXPECT_EQ(banc.charges("input-viewer:clavier").size(), 20u);
    EXPECT_EQ(banc.combien("input-viewer:clavier", BancViewer::touche("ShiftLeft", "down")), 1u);

    // A French keyboard: the key labelled A is the physical "KeyQ", as a browser reports it.
    ASSERT_TRUE(affichage.outil({"setxkbmap", "fr"}));
    banc.frapper(affichage, "a", "KeyQ");
    banc.frapper(affichage, "m", "Semicolon");

    // Keystrokes never reach the log above trace level.
    for (std::string_view ligne : {"KeyA", "Numpad5", "KeyQ"}) {
        const auto texte = journal.texte();
        for (auto p = texte.find(ligne); p != std::string::npos; p = texte.find(ligne, p + 1)) {
            const auto debut = texte.rfind('\n', p) + 1;
            EXPECT_NE(texte.substr(debut, p - debut).find("TRACE"), std::string::npos) << texte.substr(debut, p - debut);
        }
    }
    banc.arreter();
    EXPECT_TRUE(fils_de_capture(0));
}

TEST(InputViewer, Souris) {
    AffichageVirtuel affichage;
    BancViewer banc;
    aides::CaptureJournal journal;
    banc.demarrer();
    ASSERT_TRUE(aides::attendre_que([&] { return journal.contient("[InputViewer] Hook souris X11 installé"); }, 10s));
    ASSERT_TRUE(affichage.outil({"xdotool", "mousemove", "100", "200"}));
    ASSERT_TRUE(banc.attendre("input-viewer:souris", souris(false, false, false, 100, 200)));
    ASSERT_TRUE(affichage.outil({"xdotool", "mousedown", "3"}));
    ASSERT_TRUE(banc.attendre("input-viewer:souris", souris(false, false, true, 100, 200)));
    ASSERT_TRUE(affichage.outil({"xdotool", "mousedown", "1"}));
    ASSERT_TRUE(banc.attendre("input-viewer:souris", souris(true, false, true, 100, 200)));
    ASSERT_TRUE(affichage.outil({"xdotool", "mouseup", "1", "mouseup", "3"}));
    ASSERT_TRUE(banc.attendre_nombre("input-viewer:souris", souris(false, false, false, 100, 200), 2));
    const auto avant_molette = banc.charges("input-viewer:souris").size();
    // One notch of the wheel and a side button's press and release: one event each, buttons unchanged.
    ASSERT_TRUE(affichage.outil({"xdotool", "click", "4", "click", "8"}));
    ASSERT_TRUE(affichage.outil({"xdotool", "mousemove", "300", "310"}));
    ASSERT_TRUE(banc.attendre("input-viewer:souris", souris(false, false, false, 300, 310)));
    const auto charges = banc.charges("input-viewer:souris");
    ASSERT_EQ(charges.size(), avant_molette + 4);
    for (std::size_t i = avant_molette; i < avant_molette + 3; ++i) EXPECT_EQ(charges[i], souris(false, false, false, 100, 200));
    banc.arreter();
    EXPECT_TRUE(fils_de_capture(0));
    EXPECT_TRUE(journal.contient("[InputViewer] Hook souris X11 désinstallé"));
}

TEST(InputViewer, DemarragesEtArretsRapidesSansDoublon) {
    AffichageVirtuel affichage;
    BancViewer banc;
    aides::CaptureJournal journal;
    banc.arreter();  // a stop without a start: null, and nothing logged
    EXPECT_FALSE(journal.contient("[InputViewer]"));
    for (int i = 0; i < 25; ++i) {
        banc.demarrer();
        banc.demarrer();  // a second start while running does nothing
        banc.arreter();
    }
    banc.demarrer();
    // The threads of the earlier captures have ended by themselves: one of each remains.
    ASSERT_TRUE(fils_de_capture(1));
    banc.frapper(affichage, "a", "KeyA");
    ASSERT_TRUE(affichage.outil({"xdotool", "mousemove", "50", "60"}));
    ASSERT_TRUE(banc.attendre("input-viewer:souris", souris(false, false, false, 50, 60)));
    banc.frapper(affichage, "b", "KeyB");
    EXPECT_EQ(banc.combien("input-viewer:clavier", BancViewer::touche("KeyA", "down")), 1u);
    EXPECT_EQ(banc.combien("input-viewer:clavier", BancViewer::touche("KeyA", "up")), 1u);
    EXPECT_EQ(banc.combien("input-viewer:souris", souris(false, false, false, 50, 60)), 1u);
    banc.arreter();
    EXPECT_TRUE(fils_de_capture(0));
}

TEST(InputViewer, SourisIndisponibleLeResteContinue) {
    // A server without generic events cannot deliver XInput 2 events: the mouse part fails alone.
    AffichageVirtuel affichage({"-extension", "Generic Event Extension"});
    BancViewer banc;
    aides::CaptureJournal journal;
    banc.demarrer();
    ASSERT_TRUE(aides::attendre_que([&] { return journal.contient("[InputViewer] Échec installation hook souris X11"); }, 10s));
    banc.frapper(affichage, "a", "KeyA");
    banc.arreter();
    EXPECT_TRUE(aides::attendre_que([] { return aides::fils_nommes("qiv-clavier") + aides::fils_nommes("qiv-manettes") == 0; }, 10s));
    // The next start registers one subscriber again, not a second one.
    banc.demarrer();
    banc.frapper(affichage, "c", "KeyC");
    EXPECT_EQ(banc.combien("input-viewer:clavier", BancViewer::touche("KeyC", "down")), 1u);
    banc.arreter();
}

namespace {

// A virtual pad of SDL, seen by the capture's gamepad thread like a plugged one.
class ManetteVirtuelle {
public:
    ManetteVirtuelle(const char* nom, std::uint16_t vendor, bool croix) {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = croix ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1 : SDL_CONTROLLER_BUTTON_DPAD_UP;
        d.button_mask = (1u << d.nbuttons) - 1;
        d.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        d.vendor_id = vendor;
        d.product_id = 0x3106;
        d.name = nom;
        index_ = SDL_JoystickAttachVirtualEx(&d);
        joystick_ = index_ >= 0 ? SDL_JoystickOpen(index_) : nullptr;
    }
    ~ManetteVirtuelle() { detacher(); }
    bool prete() const { return joystick_ != nullptr; }
    void axe(SDL_GameControllerAxis a, Sint16 v) { SDL_JoystickSetVirtualAxis(joystick_, a, v); }
    void bouton(SDL_GameControllerButton b, bool enfonce) { SDL_JoystickSetVirtualButton(joystick_, b, enfonce ? 1 : 0); }
    void detacher() {
        if (!joystick_) return;
        SDL_JoystickClose(joystick_);
        SDL_JoystickDetachVirtual(index_);
        joystick_ = nullptr;
    }

private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

Json manette(std::string id, std::vector<int> boutons, std::array<double, 6> axes, std::optional<int> vendor) {
    Json b = Json::array();
    for (int i = 0; i < 20; ++i) b.push_back(std::ranges::find(boutons, i) != boutons.end());
    Json j{{"connectee", true}, {"id", std::move(id)}, {"boutons", b}, {"axes", axes}};
    if (vendor) j["vendor_id"] = *vendor;
    return j;
}

}  // namespace

TEST(InputViewer, Manettes) {
    AffichageVirtuel affichage;
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    {
        BancViewer banc;
        aides::CaptureJournal journal;
        ManetteVirtuelle retro("8BitDo Zero 2", 0x2DC8, false);
        ASSERT_TRUE(retro.prete()) << SDL_GetError();
        banc.demarrer();
        // The first state read is sent once; a pad held still sends nothing more.
        ASSERT_TRUE(banc.attendre("input-viewer:manette", manette("8BitDo Zero 2", {}, {0, 0, 0, 0, 0, 0}, 11720)));
        EXPECT_TRUE(journal.contient("[InputViewer] Manette connectée : 8BitDo Zero 2 (UUID: "));
        EXPECT_TRUE(journal.contient(", VID: Some(11720), PID: Some(12550))"));
        EXPECT_TRUE(journal.contient("[InputViewer]   D-pad: pas boutons | pas axes | mapping_source: Virtual"));

        // Its left stick is its D-pad: fully left lights "left" and the stick reads centred. Down is
        // positive on every axis, as SDL and the page's drawing have it.
        retro.axe(SDL_CONTROLLER_AXIS_LEFTX, -32768);
        ASSERT_TRUE(banc.attendre("input-viewer:manette", manette("8BitDo Zero 2", {14}, {0, 0, 0, 0, 0, 0}, 11720)));
        retro.axe(SDL_CONTROLLER_AXIS_LEFTX, 0);
        retro.axe(SDL_CONTROLLER_AXIS_LEFTY, 32767);
        ASSERT_TRUE(banc.attendre("input-viewer:manette", manette("8BitDo Zero 2", {13}, {0, 0, 0, 0, 0, 0}, 11720)));
        retro.axe(SDL_CONTROLLER_AXIS_LEFTY, 0);
        // A right stick pushed up reads -1; a trigger (a full-range axis of the virtual pad) fully in, 1.
        retro.axe(SDL_CONTROLLER_AXIS_RIGHTY, -32768);
        retro.axe(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
        retro.bouton(SDL_CONTROLLER_BUTTON_A, true);
        ASSERT_TRUE(banc.attendre("input-viewer:manette", manette("8BitDo Zero 2", {0, 6}, {0, 0, 0, -1, 1, 0}, 11720)));
        EXPECT_TRUE(journal.contient("[InputViewer] Premier event reçu de [8BitDo Zero 2] : "));

        // Unplugged: one disconnected payload, then nothing until another pad shows up.
        retro.detacher();
        const Json deconnectee{{"connectee", false}, {"id", ""}, {"boutons", std::vector<bool>(20, false)},
                               {"axes", {0.0, 0.0, 0.0, 0.0, 0.0, 0.0}}};
        ASSERT_TRUE(banc.attendre("input-viewer:manette", deconnectee));
        ManetteVirtuelle pad("Pad de test", 0x045E, true);
        ASSERT_TRUE(pad.prete()) << SDL_GetError();
        pad.bouton(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
        pad.axe(SDL_CONTROLLER_AXIS_LEFTX, 16384);
        ASSERT_TRUE(banc.attendre("input-viewer:manette", manette("Pad de test", {12}, {0.50001526, 0, 0, 0, 0, 0}, 0x045E)));
        EXPECT_EQ(banc.combien("input-viewer:manette", deconnectee), 1u);
        banc.arreter();
        ASSERT_TRUE(fils_de_capture(0));
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

TEST(InputViewer, AttentesSurLHorlogeInjectee) {
    AffichageVirtuel affichage;
    BancViewer banc;
    auto horloge = std::make_shared<aides::HorlogeManuelle>();
    ASSERT_TRUE(input_viewer::demarrer_capture(banc.app, horloge));
    // The keyboard's, the mouse's and the gamepads' threads all wait on the clock given.
    ASSERT_TRUE(aides::attendre_que([&] { return horloge->attentes() == 3; }, 10s));
    ASSERT_TRUE(affichage.outil({"xdotool", "mousemove", "120", "130"}));
    // The pointer is looked at once a frame while it moves, and every 100 ms by the clock in any case.
    horloge->avancer(100ms);
    ASSERT_TRUE(banc.attendre("input-viewer:souris", souris(false, false, false, 120, 130)));
    banc.arreter();
    EXPECT_TRUE(fils_de_capture(0));
    EXPECT_EQ(horloge->attentes(), 0u);
}
