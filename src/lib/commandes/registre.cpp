#include "lib/commandes/registre.hpp"

#include <fmt/format.h>

#include "lib/contrat/verification.hpp"
#include "lib/journal.hpp"

namespace {
constexpr std::string_view cible = "qiv_deck_2026_lib::lib::commandes";
}

std::string texte_commande_introuvable(std::string_view nom) {
    return fmt::format("commande `{}` introuvable", nom);
}

std::string texte_argument_manquant(std::string_view commande, std::string_view cle) {
    return fmt::format("commande `{}` : argument `{}` manquant", commande, cle);
}

std::string texte_argument_invalide(std::string_view commande, std::string_view cle, std::string_view detail) {
    return fmt::format("commande `{}` : argument `{}` invalide : {}", commande, cle, detail);
}

std::string texte_etat_absent(std::string_view commande, std::string_view role) {
    return fmt::format("commande `{}` : état `{}` non enregistré", commande, role);
}

namespace detail_registre {

void signature_incompatible(std::string_view nom, std::string_view raison) {
    std::fprintf(stderr, "Commande %.*s : signature incompatible avec le catalogue (%.*s)\n",
                 static_cast<int>(nom.size()), nom.data(), static_cast<int>(raison.size()), raison.data());
    std::abort();
}

const CommandeCatalogue& entree_ou_arret(std::string_view nom, ModeCommande mode) {
    const auto indice = indice_commande(nom);
    if (!indice) signature_incompatible(nom, "nom absent du catalogue");
    const CommandeCatalogue& entree = catalogue_commandes()[*indice];
    if (entree.mode != mode) signature_incompatible(nom, "mode différent du catalogue");
    return entree;
}

ClesArguments verifier_signature(const CommandeCatalogue& entree, std::span<const GenreParametre> genres,
                                 std::span<const std::pair<TypeArgument, bool>> arguments) {
    // States and the handle are matched as a set (their order does not matter), arguments in order.
    std::array<int, 6> attendus{}, recus{};
    ClesArguments cles;
    for (const auto& parametre : entree.liste()) {
        if (parametre.genre != GenreParametre::argument) {
            ++attendus[static_cast<std::size_t>(parametre.genre)];
            continue;
        }
        if (cles.nombre == arguments.size()) signature_incompatible(entree.nom, "argument JSON manquant");
        const auto [type, optionnel] = arguments[cles.nombre];
        if (type != parametre.type || optionnel != parametre.optionnel) {
            signature_incompatible(entree.nom, fmt::format("type de l'argument `{}`", parametre.cle));
        }
        cles.parametres[cles.nombre++] = &parametre;
    }
    if (cles.nombre != arguments.size()) signature_incompatible(entree.nom, "argument JSON en trop");
    for (const auto genre : genres) {
        if (genre != GenreParametre::argument) ++recus[static_cast<std::size_t>(genre)];
    }
    if (attendus != recus) signature_incompatible(entree.nom, "états partagés différents du catalogue");
    return cles;
}

Resultat<const Json*> valeur_argument(const CommandeCatalogue& entree, const ParametreCommande& parametre,
                                      const Arguments& arguments) {
    const Json* objet = std::get_if<Json>(&arguments);
    if (objet == nullptr || !objet->is_object()) {
        return echec(texte_argument_invalide(entree.nom, parametre.cle, "un objet JSON d'arguments est attendu"));
    }
    const auto it = objet->find(parametre.cle);
    if (it == objet->end()) return nullptr;
    if (it->is_null() && parametre.optionnel) return nullptr;
    return &*it;
}

void repondre_exception(Repondeur& repondre, std::string_view nom, std::exception_ptr exception) {
    std::string raison = "exception inconnue";
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        raison = e.what();
    } catch (...) {
    }
    journal::erreur(cible, "[App] Erreur interne de la commande {} : {}", nom, raison);
    repondre(echec(fmt::format("Erreur interne de la commande {} : {}", nom, raison)));
}

}  // namespace detail_registre

namespace {

// The one task coroutine of the dispatcher: the parameters are decoded on the runtime's worker, then the
// body runs while what it refers to is held.
asio::awaitable<Resultat<Json>> executer_tache(Registre::Inscription inscription, const CommandeCatalogue& entree,
                                               Arguments arguments, Environnement environnement) {
    auto pret = inscription.preparer(inscription.corps, entree, inscription.cles, arguments, environnement);
    if (!pret) co_return echec(std::move(pret.error()));
    const std::shared_ptr<void> parametres = std::move(pret->parametres);
    co_return co_await std::move(pret->corps);
}

// What the page receives, checked against the body's declared shape when checks are on.
void verifier_si_active(std::string_view nom, const contrat::Forme* forme, const Resultat<Json>& resultat) {
    if (resultat && forme && contrat::verification_active()) contrat::verifier_reponse(nom, *forme, *resultat);
}

}  // namespace

void Registre::inscrire(const CommandeCatalogue& entree, Inscription inscription) {
    const auto indice = static_cast<std::size_t>(&entree - catalogue_commandes().data());
    if (inscriptions_[indice].corps) detail_registre::signature_incompatible(entree.nom, "commande enregistrée deux fois");
    inscriptions_[indice] = inscription;
}

bool Registre::est_enregistree(std::string_view nom) const {
    const auto indice = indice_commande(nom);
    return indice && inscription(*indice) != nullptr;
}

bool gestionnaire_invoke(const Registre& registre, const Environnement& environnement, Appel&& appel) {
    const auto indice = indice_commande(appel.nom);
    if (!indice) return false;
    const Registre::Inscription* inscription = registre.inscription(*indice);
    if (inscription == nullptr) return false;
    const CommandeCatalogue& entree = catalogue_commandes()[*indice];
    if (inscription->preparer) {
        auto repondre = std::move(appel.repondre);
        asio::co_spawn(environnement.executeur,
                       executer_tache(*inscription, entree, std::move(appel.arguments), environnement),
                       [repondre = std::move(repondre), nom = entree.nom, forme = inscription->reponse](
                           std::exception_ptr exception, Resultat<Json> resultat) mutable {
                           if (exception) {
                               detail_registre::repondre_exception(repondre, nom, exception);
                               return;
                           }
                           verifier_si_active(nom, forme, resultat);
                           repondre(std::move(resultat));
                       });
        return true;
    }
    try {
        auto resultat = inscription->executer(inscription->corps, entree, inscription->cles, appel.arguments,
                                              environnement);
        verifier_si_active(entree.nom, inscription->reponse, resultat);
        appel.repondre(std::move(resultat));
    } catch (...) {
        detail_registre::repondre_exception(appel.repondre, entree.nom, std::current_exception());
    }
    return true;
}
