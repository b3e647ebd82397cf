// Operating-system error texts under the French locale GTK adopts at start: the program words them the
// same whatever the user's language, in its own texts and in the log lines shared when asking for help.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <boost/asio/error.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "aides/aides.hpp"
#include "aides/locale_francaise.hpp"
#include "features/medias/import_media.hpp"
#include "lib/texte_erreur.hpp"
#include "plateforme/fichier_atomique.hpp"

TEST(TexteErreurSousLocaleFrancaise, CodesDuSystemeEnTexteDeLaLocaleC) {
    aides::LocaleFrancaise locale;
    ASSERT_TRUE(locale.active()) << aides::sans_locale_francaise;

    struct Cas {
        std::string texte;
        const char* attendu;
    };
    const Cas cas[] = {
        {texte_errno(ENOENT), "No such file or directory"},
        {texte_erreur(std::make_error_code(std::errc::is_a_directory)), "Is a directory"},
        {texte_erreur(std::error_code(EACCES, std::system_category())), "Permission denied"},
        {texte_erreur(boost::system::error_code(boost::asio::error::address_in_use)), "Address already in use"},
        {texte_erreur(boost::system::error_code(std::make_error_code(std::errc::connection_refused))), "Connection refused"},
        // Categories with their own fixed texts keep them.
        {texte_erreur(boost::system::error_code(boost::asio::error::eof)), "End of file"},
        {texte_erreur(std::error_code()), "Success"},
    };
    for (const auto& c : cas) EXPECT_EQ(c.texte, c.attendu);
}

TEST(TexteErreurSousLocaleFrancaise, FichiersEtPortsLesDisentDeMeme) {
    aides::LocaleFrancaise locale;
    ASSERT_TRUE(locale.active()) << aides::sans_locale_francaise;
    aides::DossierTemporaire dossier;

    EXPECT_EQ(plateforme::lire_fichier_borne(dossier / "absent.txt", 1024).error(), "No such file or directory");
    EXPECT_EQ(plateforme::lire_fichier_borne(dossier.chemin(), 1024).error(), "Is a directory");
    EXPECT_EQ(medias::valider_chemin_media((dossier / "absent.png").string()).error(),
              "Chemin source introuvable : No such file or directory");

    // A port already bound, as the kernel refuses a second listener on it.
    boost::asio::io_context contexte;
    boost::asio::ip::tcp::acceptor premier(contexte, {boost::asio::ip::make_address("127.0.0.1"), 0});
    boost::asio::ip::tcp::acceptor second(contexte);
    second.open(boost::asio::ip::tcp::v4());
    boost::system::error_code erreur;
    second.bind(premier.local_endpoint(), erreur);
    EXPECT_EQ(texte_erreur(erreur), "Address already in use");
}
