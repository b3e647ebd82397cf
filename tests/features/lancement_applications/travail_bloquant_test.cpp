// Work that may block (reading every desktop entry, asking every video node, waiting for a launched
// program's window on the X server) runs on the blocking pool: a runtime with a single worker keeps
// answering the other commands meanwhile.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <future>

#include <boost/asio/post.hpp>

#include "aides/aides.hpp"
#include "aides/processus.hpp"
#include "features/camera/commandes.hpp"
#include "features/lancement_applications/applications.hpp"
#include "features/lancement_applications/commandes.hpp"
#include "features/lancement_applications/lanceur.hpp"
#include "aides/app_handle_memoire.hpp"
#include "lib/commandes/registre.hpp"
#include "lib/runtime.hpp"
#include "obs/client/obs_client.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// One worker, and a blocking pool of two.
struct BancUnWorker {
    BancUnWorker() {
        etats.enregistrer(ObsClient::nouveau());
        etats.enregistrer(std::static_pointer_cast<AppHandle>(app));
        camera::enregistrer_commandes(registre);
        lancement_applications::enregistrer_commandes(registre);
    }
    ~BancUnWorker() { runtime.arreter(); }

    // The call's answer, to be read once it comes.
    std::future<Resultat<Json>> appeler(std::string nom, Json arguments = Json::object()) {
        auto promesse = std::make_shared<std::promise<Resultat<Json>>>();
        auto futur = promesse->get_future();
        gestionnaire_invoke(registre, {&etats, runtime.executeur()},
                            Appel{std::move(nom), std::move(arguments), [promesse](Resultat<Json> r) { promesse->set_value(std::move(r)); }});
        return futur;
    }

    // Whether the single worker ran everything queued before this call (a few rounds: a command may pass
    // through the queue more than once before it would answer).
    bool worker_libre() {
        for (int tour = 0; tour < 10; ++tour) {
            std::promise<void> passe;
            auto futur = passe.get_future();
            asio::post(runtime.executeur(), [&] { passe.set_value(); });
            if (futur.wait_for(30s) != std::future_status::ready) return false;
        }
        return true;
    }

    Runtime runtime{1, 2};
    Etats etats;
    std::shared_ptr<AppHandleMemoire> app = std::make_shared<AppHandleMemoire>();
    Registre registre;
};

bool repond(std::future<Resultat<Json>>& futur) { return futur.wait_for(30s) == std::future_status::ready; }

// An X server that accepts connections on 127.0.0.1 and never answers them: a client blocks in its
// connection set-up, as it would with a stalled display.
class XMuet {
public:
    XMuet() {
        for (int numero = 80; numero < 160 && ecoute_ < 0; ++numero) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(static_cast<std::uint16_t>(6000 + numero));
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd, 8) == 0) {
                ecoute_ = fd;
                affichage_ = "127.0.0.1:" + std::to_string(numero);
            } else {
                ::close(fd);
            }
        }
    }
    ~XMuet() { fermer(); }
    const std::string& affichage() const { return affichage_; }
    // Waits (bounded) for a client and keeps its connection open without a word.
    bool attendre_client() {
        if (ecoute_ < 0) return false;
        pollfd attente{ecoute_, POLLIN, 0};
        if (::poll(&attente, 1, 30'000) != 1) return false;
        const int client = ::accept4(ecoute_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return false;
        clients_.push_back(client);
        return true;
    }
    void fermer() {
        for (const int c : clients_) ::close(c);
        clients_.clear();
        if (ecoute_ >= 0) ::close(ecoute_);
        ecoute_ = -1;
    }

private:
    int ecoute_ = -1;
    std::string affichage_;
    std::vector<int> clients_;
};

}  // namespace

TEST(TravailBloquant, ListeDesCamerasSurLePoolBloquant) {
    BancUnWorker banc;
    // The blocking pool is taken by two jobs that wait for the test.
    std::promise<void> liberer;
    std::shared_future<void> liberation = liberer.get_future().share();
    std::atomic<int> occupes = 0;
    for (int i = 0; i < 2; ++i) {
        asio::post(banc.runtime.pool_bloquant(), [&, liberation] {
            ++occupes;
            liberation.wait();
        });
    }
    ASSERT_TRUE(aides::attendre_que([&] { return occupes == 2; }, 30s));

    auto liste = banc.appeler("lister_devices_camera_obs");
    ASSERT_TRUE(banc.worker_libre());
    EXPECT_EQ(liste.wait_for(0s), std::future_status::timeout) << "the device list ran on the worker";
    liberer.set_value();
    ASSERT_TRUE(repond(liste));
    EXPECT_TRUE(liste.get().value_or(nullptr).is_array());
}

TEST(TravailBloquant, ListeDesApplicationsBloqueeSansBloquerLesCommandes) {
    aides::DossierTemporaire donnees;
    fs::create_directories(donnees / "applications");
    // A desktop entry that is a named pipe: reading it waits for a writer.
    const auto tube = donnees / "applications" / "bloque.desktop";
    ASSERT_EQ(::mkfifo(tube.c_str(), 0600), 0);
    aides::VariableEnvironnement xdg("XDG_DATA_HOME", donnees.chemin().string());
    aides::VariableEnvironnement dirs("XDG_DATA_DIRS", (donnees / "vide").string());
    BancUnWorker banc;

    auto applications = banc.appeler("lister_applications_windows");
    auto autre = banc.appeler("lister_sources_camera_obs");
    EXPECT_TRUE(repond(autre)) << "a command waited for the application list";
    // A writer comes (once the list waits on the pipe) and goes: the list ends.
    int ecrivain = -1;
    ASSERT_TRUE(aides::attendre_que([&] { return (ecrivain = ::open(tube.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; }, 30s));
    ::close(ecrivain);
    ASSERT_TRUE(repond(applications));
    EXPECT_EQ(applications.get().value_or(nullptr), Json::array());
    if (autre.wait_for(0s) == std::future_status::ready) EXPECT_EQ(autre.get(), Resultat<Json>(echec("Non connecté à OBS")));
}

TEST(TravailBloquant, AttenteDeLaFenetreSansBloquerLesCommandes) {
    aides::DossierTemporaire donnees;
    // A program of the list that shows no window, launched for a widget's capture.
    aides::ecrire_fichier(donnees / "attente.desktop", "[Desktop Entry]\nType=Application\nName=Attente\nExec=sleep 60\n");
    const auto chemin = (donnees / "attente.desktop").string();
    lancement_applications::autoriser_applications({{"Attente", chemin, "sleep"}});
    const auto pid = lancement_applications::lancer(chemin);
    ASSERT_TRUE(pid) << pid.error();
    // Then the display stalls (set after the launch, which may look for a session bus on it).
    XMuet x;
    ASSERT_FALSE(x.affichage().empty()) << "no free X port on the loopback";
    aides::VariableEnvironnement affichage("DISPLAY", x.affichage());
    BancUnWorker banc;

    auto capture = banc.appeler("creer_capture_pour_widget", {{"nomSource", "Jeu"}, {"typeCapture", "window_capture"},
                                                               {"x", 0}, {"y", 0}, {"largeur", 640}, {"hauteur", 360}});
    ASSERT_TRUE(x.attendre_client());  // the window search asks the X server, which does not answer
    auto autre = banc.appeler("lister_sources_camera_obs");
    EXPECT_TRUE(repond(autre)) << "a command waited for the X server";
    // The display goes away: the search fails and the capture ends (after its wait, or with the runtime).
    x.fermer();
    ::kill(*pid, SIGKILL);
    if (autre.wait_for(0s) == std::future_status::ready) EXPECT_EQ(autre.get(), Resultat<Json>(echec("Non connecté à OBS")));
}
