// The keyboard engine against a real X server (a private Xvfb) driven by xdotool.
#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>

#include "aides/affichage_virtuel.hpp"
#include "aides/capture_journal.hpp"
#include "capture_clavier/moteur.hpp"
#include "aides/app_handle_memoire.hpp"

using namespace std::chrono_literals;
using capture_clavier::Modificateurs;

namespace {

struct Changement {
    int ordre;  // across subscribers: who was told first
    std::uint32_t code;
    bool avant, apres;
    Modificateurs modificateurs;
};

std::atomic<int> ordre_global{0};

class Enregistreur final : public capture_clavier::SubscriberClavier {
public:
    explicit Enregistreur(std::optional<std::vector<std::uint32_t>> codes = std::nullopt) : codes_(std::move(codes)) {}

    std::optional<std::vector<std::uint32_t>> codes_surveilles() override { return codes_; }
    void touche_changee(AppHandle&, std::uint32_t code, bool avant, bool apres, const Modificateurs& m) override {
        std::lock_guard verrou(mutex_);
        vus_.push_back({ordre_global++, code, avant, apres, m});
        fils_.insert(std::this_thread::get_id());
    }

    std::vector<Changement> vus() const {
        std::lock_guard verrou(mutex_);
        return vus_;
    }
    std::size_t nombre_fils() const {
        std::lock_guard verrou(mutex_);
        return fils_.size();
    }
    std::optional<Changement> dernier(std::uint32_t code) const {
        std::lock_guard verrou(mutex_);
        for (auto it = vus_.rbegin(); it != vus_.rend(); ++it) if (it->code == code) return *it;
        return std::nullopt;
    }
    bool attendre(std::uint32_t code, bool apres) const {
        return aides::attendre_que([&] { auto d = dernier(code); return d && d->apres == apres; }, 10s);
    }

private:
    std::optional<std::vector<std::uint32_t>> codes_;
    mutable std::mutex mutex_;
    std::vector<Changement> vus_;
    std::set<std::thread::id> fils_;
};

constexpr std::uint32_t touche_a = 0x04, touche_b = 0x05, shift_gauche = 0xE1, control_droit = 0xE4;

bool aucun_fil_clavier() { return aides::attendre_que([] { return aides::fils_nommes("qiv-clavier") == 0; }, 10s); }

}  // namespace

TEST(MoteurClavier, AbonnesEtModificateurs) {
    aides::AffichageVirtuel affichage;
    aides::CaptureJournal journal;
    auto app = std::make_shared<AppHandleMemoire>();
    auto tout = std::make_shared<Enregistreur>();
    auto seulement_a = std::make_shared<Enregistreur>(std::vector<std::uint32_t>{touche_a, 300});
    auto rien = std::make_shared<Enregistreur>(std::vector<std::uint32_t>{});
    for (const auto& s : {tout, tout, seulement_a, rien}) {
        ASSERT_TRUE(capture_clavier::enregistrer_subscriber(app, s));
    }
    EXPECT_EQ(aides::fils_nommes("qiv-clavier"), 1);

    ASSERT_TRUE(affichage.outil({"xdotool", "keydown", "shift"}));
    ASSERT_TRUE(tout->attendre(shift_gauche, true));
    ASSERT_TRUE(affichage.outil({"xdotool", "keydown", "a"}));
    ASSERT_TRUE(tout->attendre(touche_a, true));
    ASSERT_TRUE(seulement_a->attendre(touche_a, true));
    EXPECT_TRUE(tout->dernier(touche_a)->modificateurs == (Modificateurs{.shift = true}));
    // Registration order: the subscriber registered first is told first.
    EXPECT_LT(tout->dernier(touche_a)->ordre, seulement_a->dernier(touche_a)->ordre);
    ASSERT_TRUE(affichage.outil({"xdotool", "keyup", "a", "keyup", "shift"}));
    ASSERT_TRUE(tout->attendre(shift_gauche, false));

    // Each change reported once, to whom watches it; the subscriber registered twice hears it once.
    const auto vus = tout->vus();
    EXPECT_EQ(std::ranges::count_if(vus, [](const Changement& c) { return c.code == touche_a; }), 2);
    EXPECT_EQ(seulement_a->vus().size(), 2u);
    EXPECT_TRUE(rien->vus().empty());

    // Unregistering the subscriber that watches all keys leaves the engine polling for the other.
    ASSERT_TRUE(capture_clavier::desenregistrer_subscriber(tout));
    ASSERT_TRUE(capture_clavier::desenregistrer_subscriber(rien));
    ASSERT_TRUE(affichage.outil({"xdotool", "keydown", "a"}));
    ASSERT_TRUE(seulement_a->attendre(touche_a, true));
    ASSERT_TRUE(affichage.outil({"xdotool", "keyup", "a"}));
    ASSERT_TRUE(seulement_a->attendre(touche_a, false));
    EXPECT_EQ(aides::fils_nommes("qiv-clavier"), 1);

    ASSERT_TRUE(capture_clavier::desenregistrer_subscriber(seulement_a));
    EXPECT_TRUE(aucun_fil_clavier());
    EXPECT_TRUE(journal.contient("[CaptureClavier] Thread de poll démarré (XQueryKeymap, ~125Hz)"));
    EXPECT_TRUE(journal.contient("[CaptureClavier] Thread de poll arrêté"));
    // Nothing registered: still a success, still stopped.
    EXPECT_TRUE(capture_clavier::desenregistrer_subscriber(seulement_a));
    EXPECT_EQ(aides::fils_nommes("qiv-clavier"), 0);
}

TEST(MoteurClavier, ToucheTenueAvantLeDemarrage) {
    aides::AffichageVirtuel affichage;
    // The right Ctrl by its key code: xdotool would press the left one as well to type its keysym.
    ASSERT_TRUE(affichage.outil({"xdotool", "keydown", "105"}));
    auto app = std::make_shared<AppHandleMemoire>();
    auto s = std::make_shared<Enregistreur>();
    ASSERT_TRUE(capture_clavier::enregistrer_subscriber(app, s));
    ASSERT_TRUE(s->attendre(control_droit, true));
    const auto premier = s->vus().front();
    EXPECT_EQ(premier.code, control_droit);
    EXPECT_FALSE(premier.avant);
    EXPECT_TRUE(premier.modificateurs == (Modificateurs{.ctrl = true}));
    ASSERT_TRUE(capture_clavier::desenregistrer_subscriber(s));
    EXPECT_TRUE(aucun_fil_clavier());
}

TEST(MoteurClavier, ArretsEtDemarragesRapidesUnSeulFil) {
    aides::AffichageVirtuel affichage;
    auto app = std::make_shared<AppHandleMemoire>();
    auto s = std::make_shared<Enregistreur>();
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(capture_clavier::enregistrer_subscriber(app, s));
        ASSERT_TRUE(capture_clavier::desenregistrer_subscriber(s));
    }
    ASSERT_TRUE(capture_clavier::enregistrer_subscriber(app, s));
    // The threads of the earlier starts end by themselves within a cycle.
    ASSERT_TRUE(aides::attendre_que([] { return aides::fils_nommes("qiv-clavier") == 1; }, 10s));
    ASSERT_TRUE(affichage.outil({"xdotool", "keydown", "a"}));
    ASSERT_TRUE(s->attendre(touche_a, true));
    ASSERT_TRUE(affichage.outil({"xdotool", "keyup", "a", "keydown", "b"}));
    ASSERT_TRUE(s->attendre(touche_b, true));
    const auto vus = s->vus();
    EXPECT_EQ(std::ranges::count_if(vus, [](const Changement& c) { return c.code == touche_a; }), 2);
    EXPECT_EQ(s->nombre_fils(), 1u);
    ASSERT_TRUE(affichage.outil({"xdotool", "keyup", "b"}));
    ASSERT_TRUE(capture_clavier::desenregistrer_subscriber(s));
    EXPECT_TRUE(aucun_fil_clavier());
}
