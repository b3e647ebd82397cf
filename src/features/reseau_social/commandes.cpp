#include "features/reseau_social/commandes.hpp"

#include "features/reseau_social/amis.hpp"
#include "features/reseau_social/compte.hpp"
#include "features/reseau_social/contrat.hpp"
#include "features/reseau_social/profil.hpp"
#include "features/reseau_social/salons.hpp"
#include "lib/commandes/registre.hpp"
#include "reseau/http_client_partage.hpp"

namespace reseau_social {

void enregistrer_commandes(Registre& registre) {
    registre.tache<Commandes, "qiv_inscrire">(&qiv_inscrire);
    registre.tache<Commandes, "qiv_connecter">(&qiv_connecter);
    registre.tache<Commandes, "qiv_deconnecter">(&qiv_deconnecter);
    registre.tache<Commandes, "qiv_verifier_token">(&qiv_verifier_token);

    registre.tache<Commandes, "qiv_profil">(&qiv_profil);
    registre.tache<Commandes, "qiv_maj_profil">(&qiv_maj_profil);
    registre.tache<Commandes, "qiv_upload_avatar">(&qiv_upload_avatar);

    registre.tache<Commandes, "qiv_rechercher">(&qiv_rechercher);
    registre.tache<Commandes, "qiv_lister_amis">(&qiv_lister_amis);
    registre.tache<Commandes, "qiv_supprimer_ami">(&qiv_supprimer_ami);
    registre.tache<Commandes, "qiv_lister_demandes">(&qiv_lister_demandes);
    registre.tache<Commandes, "qiv_envoyer_demande">(&qiv_envoyer_demande);
    registre.tache<Commandes, "qiv_accepter_demande">(&qiv_accepter_demande);
    registre.tache<Commandes, "qiv_refuser_demande">(&qiv_refuser_demande);
    registre.tache<Commandes, "qiv_annuler_demande">(&qiv_annuler_demande);

    registre.tache<Commandes, "qiv_lister_en_ligne">(&qiv_lister_en_ligne);
    registre.tache<Commandes, "qiv_presence">(&qiv_presence);
    registre.tache<Commandes, "qiv_creer_salon">(&qiv_creer_salon);
    registre.tache<Commandes, "qiv_salons_en_attente">(&qiv_salons_en_attente);
    registre.tache<Commandes, "qiv_rejoindre_salon">(&qiv_rejoindre_salon);
    registre.tache<Commandes, "qiv_fermer_salon">(&qiv_fermer_salon);
    registre.tache<Commandes, "qiv_envoyer_ice">(&qiv_envoyer_ice);
    registre.tache<Commandes, "qiv_recuperer_ice">(&qiv_recuperer_ice);
}

}  // namespace reseau_social
