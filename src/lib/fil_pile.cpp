#include "lib/fil_pile.hpp"

#include <cstring>
#include <pthread.h>

#include "lib/texte_erreur.hpp"

namespace {

void* lancer(void* travail) {
    (*static_cast<const std::function<void()>*>(travail))();
    return nullptr;
}

}  // namespace

Resultat<void> executer_sur_fil(std::size_t taille_pile, const std::function<void()>& travail) {
    pthread_attr_t attributs;
    pthread_attr_init(&attributs);
    int erreur = pthread_attr_setstacksize(&attributs, taille_pile);
    pthread_t fil{};
    if (erreur == 0) {
        erreur = pthread_create(&fil, &attributs, &lancer, const_cast<std::function<void()>*>(&travail));
    }
    pthread_attr_destroy(&attributs);
    if (erreur != 0) return echec(texte_errno(erreur));
    pthread_join(fil, nullptr);
    return {};
}
