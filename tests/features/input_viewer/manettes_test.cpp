// CTest labels: tsan
// The gamepad state shown by the input viewer, from a pad as read.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

#include "features/input_viewer/manettes.hpp"
#include "lib/contrat/ecriture.hpp"

using input_viewer::construire_etat;
using plateforme::AxeManette;
using plateforme::BoutonManette;
using plateforme::LectureManette;

namespace {

// A pad mapped like a common controller: every button and both sticks and triggers, no D-pad axes.
LectureManette manette_standard(std::string nom = "Pad") {
    LectureManette l;
    l.nom = std::move(nom);
    l.boutons_mappes.fill(true);
    for (std::size_t i = 0; i < 6; ++i) {
        l.axes_mappes[i] = true;
        l.axes[i] = 0.0f;
    }
    return l;
}

// Without D-pad buttons (a retro pad whose D-pad is its left stick).
LectureManette sans_croix(LectureManette l) {
    for (auto b : {BoutonManette::croix_haut, BoutonManette::croix_bas, BoutonManette::croix_gauche, BoutonManette::croix_droite}) {
        l.boutons_mappes[static_cast<std::size_t>(b)] = false;
    }
    return l;
}

void poser(LectureManette& l, AxeManette a, float v) { l.axes[static_cast<std::size_t>(a)] = v; }
void poser(LectureManette& l, BoutonManette b) { l.boutons[static_cast<std::size_t>(b)] = true; }

std::array<bool, 4> croix(const input_viewer::EtatManette& e) { return {e.boutons[12], e.boutons[13], e.boutons[14], e.boutons[15]}; }

}  // namespace

TEST(Manettes, BoutonsEtGachettes) {
    auto l = manette_standard();
    poser(l, BoutonManette::sud);
    poser(l, BoutonManette::select);
    poser(l, BoutonManette::croix_droite);
    poser(l, AxeManette::gachette_gauche, 0.1f);      // at the threshold: not pressed
    poser(l, AxeManette::gachette_droite, 0.1001f);
    poser(l, AxeManette::stick_droit_y, -1.0f);       // pushed up
    const auto e = construire_etat(l);
    EXPECT_TRUE(e.connectee);
    EXPECT_EQ(e.id, "Pad");
    std::array<bool, 20> attendus{};
    attendus[0] = attendus[8] = attendus[15] = attendus[7] = true;
    EXPECT_EQ(e.boutons, attendus);
    EXPECT_EQ(e.axes, (std::array<float, 6>{0, 0, 0, -1.0f, 0.1f, 0.1001f}));
}

TEST(Manettes, CroixDeSecours) {
    struct Cas {
        const char* quoi;
        LectureManette lecture;
        float lx, ly;
        std::array<bool, 4> croix;  // up, down, left, right
        std::array<float, 2> stick;
    };
    auto huit_bitdo = sans_croix(manette_standard("Zero 2 gamepad"));
    huit_bitdo.nom = "Wireless Gamepad";
    huit_bitdo.vendor_id = 0x2DC8;
    auto arcade = sans_croix(manette_standard("Hori ARCADE STICK Pro"));
    auto ordinaire = sans_croix(manette_standard("Generic USB Joystick"));
    auto axes_croix = sans_croix(manette_standard("Cheap pad"));
    axes_croix.axes_mappes[static_cast<std::size_t>(AxeManette::croix_y)] = true;
    axes_croix.axes[static_cast<std::size_t>(AxeManette::croix_y)] = -1.0f;
    const Cas cas[] = {
        {"8BitDo by vendor, stick fully left", huit_bitdo, -1.0f, 0.0f, {false, false, true, false}, {0, 0}},
        {"8BitDo, stick down", huit_bitdo, 0.0f, 1.0f, {false, true, false, false}, {0, 0}},
        {"8BitDo, stick barely moved: still a stick", huit_bitdo, 0.3f, -0.2f, {false, false, false, false}, {0.3f, -0.2f}},
        {"name in capitals", arcade, 0.0f, -0.8f, {true, false, false, false}, {0, 0}},
        {"an ordinary pad keeps its stick", ordinaire, -1.0f, 0.0f, {false, false, false, false}, {-1.0f, 0}},
        {"D-pad axes, up", axes_croix, 0.4f, 0.5f, {true, false, false, false}, {0.4f, 0.5f}},
    };
    for (auto c : cas) {
        poser(c.lecture, AxeManette::stick_gauche_x, c.lx);
        poser(c.lecture, AxeManette::stick_gauche_y, c.ly);
        const auto e = construire_etat(c.lecture);
        EXPECT_EQ(croix(e), c.croix) << c.quoi;
        EXPECT_EQ(e.axes[0], c.stick[0]) << c.quoi;
        EXPECT_EQ(e.axes[1], c.stick[1]) << c.quoi;
    }
}

TEST(Manettes, PayloadsJson) {
    auto l = manette_standard("8BitDo Zero 2");
    l.vendor_id = 11720;
    poser(l, AxeManette::gachette_gauche, 3277.0f / 32767.0f);
    poser(l, AxeManette::stick_droit_x, std::numeric_limits<float>::quiet_NaN());
    const auto json = contrat::json_de(construire_etat(l));
    EXPECT_EQ(json.dump(),
              R"({"connectee":true,"id":"8BitDo Zero 2","boutons":[false,false,false,false,false,false,true,false,)"
              R"(false,false,false,false,false,false,false,false,false,false,false,false],)"
              R"("axes":[0.0,0.0,null,0.0,0.10000916,0.0],"vendor_id":11720})");
    EXPECT_EQ(contrat::json_de(input_viewer::etat_manette_deconnectee()).dump(),
              R"({"connectee":false,"id":"","boutons":[false,false,false,false,false,false,false,false,false,false,)"
              R"(false,false,false,false,false,false,false,false,false,false],"axes":[0.0,0.0,0.0,0.0,0.0,0.0]})");
}

TEST(Manettes, ChangementsSansTolerance) {
    auto l = manette_standard();
    const auto a = construire_etat(l);
    EXPECT_TRUE(meme_etat(a, construire_etat(l)));
    poser(l, AxeManette::stick_gauche_x, 1.0f / 32767.0f);
    EXPECT_FALSE(meme_etat(a, construire_etat(l)));
    auto autre_vendor = l;
    autre_vendor.vendor_id = 1;
    EXPECT_TRUE(meme_etat(construire_etat(l), construire_etat(autre_vendor)));
    poser(l, AxeManette::stick_gauche_x, std::nanf(""));
    EXPECT_FALSE(meme_etat(construire_etat(l), construire_etat(l)));
}

// GTK sets the user's locale at start: under a French one an axis of 0.5 still reaches the page as 0.5,
// not as the 0 a locale-dependent conversion reads from "0.5".
TEST(Manettes, AxesEcritsSousUneLangueFrancaise) {
    const std::string avant = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "fr_FR.UTF-8"), nullptr) << "langue fr_FR.UTF-8 absente";
    auto l = manette_standard();
    poser(l, AxeManette::stick_gauche_x, 0.5f);
    poser(l, AxeManette::gachette_droite, 0.25f);
    const Json axes = contrat::json_de(construire_etat(l))["axes"];
    std::setlocale(LC_ALL, avant.c_str());
    EXPECT_EQ(axes.dump(), "[0.5,0.0,0.0,0.0,0.0,0.25]");
}
