#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "aides/aides.hpp"
#include "aides/locale_francaise.hpp"
#include "plateforme/relance.hpp"

namespace fs = std::filesystem;

// The new image runs in the same process with the arguments and environment given, and finds none of
// the old image's descriptors: a listening port or an open file must not pass to the restarted program.
TEST(Relance, LaNouvelleImagePrendLeProcessusSansSesDescripteurs) {
    int tube[2];
    ASSERT_EQ(::pipe(tube), 0);
    const pid_t enfant = ::fork();
    ASSERT_GE(enfant, 0);
    if (enfant == 0) {
        const std::string script = "[ -e /proc/self/fd/" + std::to_string(tube[1]) +
                                   " ] && exit 3; [ \"$QIV_ESSAI\" = oui ] || exit 4; [ \"$1\" = deux ] || exit 5; "
                                   "[ \"$(cat /proc/$$/status | grep -c '^SigBlk:[[:space:]]*0*$')\" = 1 ] || exit 6; exit 0";
        sigset_t bloques;
        sigemptyset(&bloques);
        sigaddset(&bloques, SIGUSR1);
        ::pthread_sigmask(SIG_BLOCK, &bloques, nullptr);
        (void)plateforme::relancer_en_place("/bin/sh", {"-c", script, "un", "deux"}, {"QIV_ESSAI=oui", "PATH=/usr/bin:/bin"});
        ::_exit(9);
    }
    ::close(tube[0]);
    ::close(tube[1]);
    int statut = 0;
    ASSERT_EQ(::waitpid(enfant, &statut, 0), enfant);
    ASSERT_TRUE(WIFEXITED(statut));
    EXPECT_EQ(WEXITSTATUS(statut), 0);
}

// A file that cannot be run: the reason, and the process as it was (its ignored signals, its mask).
TEST(Relance, UnEchecLaisseLeProcessusCommeIlEtait) {
    aides::DossierTemporaire dossier;
    // The reason worded the same under a French user's locale, as GTK sets it.
    aides::LocaleFrancaise francais;
    EXPECT_EQ(plateforme::relancer_en_place(dossier / "absent", {}, {}).error(), "No such file or directory");

    const auto illisible = dossier / "pas-un-programme";
    aides::ecrire_fichier(illisible, std::string("\x01\x02\x03\x04", 4));
    fs::permissions(illisible, fs::perms::owner_all);
    struct sigaction avant {};
    ::sigaction(SIGPIPE, nullptr, &avant);
    ::signal(SIGPIPE, SIG_IGN);
    sigset_t bloques, masque;
    sigemptyset(&bloques);
    sigaddset(&bloques, SIGUSR2);
    ::pthread_sigmask(SIG_BLOCK, &bloques, nullptr);

    EXPECT_EQ(plateforme::relancer_en_place(illisible, {}, {}).error(), "Exec format error");
    struct sigaction apres {};
    ::sigaction(SIGPIPE, nullptr, &apres);
    EXPECT_EQ(apres.sa_handler, SIG_IGN);
    ::pthread_sigmask(SIG_BLOCK, nullptr, &masque);
    EXPECT_TRUE(sigismember(&masque, SIGUSR2));

    ::pthread_sigmask(SIG_UNBLOCK, &bloques, nullptr);
    ::sigaction(SIGPIPE, &avant, nullptr);
}

TEST(Relance, ExecutableCourant) {
    const auto chemin = plateforme::executable_courant();
    ASSERT_TRUE(chemin) << chemin.error();
    EXPECT_TRUE(fs::exists(*chemin));
    EXPECT_TRUE(plateforme::verifier_relance(*chemin));
}
