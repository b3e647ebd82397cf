#include "features/chat/manager/chat_manager.hpp"

std::shared_ptr<ChatManager> ChatManager::nouveau(chat::ReglagesChat reglages) {
    auto manager = std::make_shared<ChatManager>();
    manager->commandes = std::make_shared<Cellule<std::optional<chat::EmetteurCommandes>>>();
    manager->connecte = std::make_shared<Cellule<bool>>(false);
    manager->tache_connexion = std::make_shared<Cellule<std::optional<chat::TacheChat>>>();
    manager->demandes_avatars = std::make_shared<Cellule<std::optional<chat::EmetteurDemandes>>>();
    manager->tache_avatars = std::make_shared<Cellule<std::optional<chat::TacheChat>>>();
    manager->cache_avatars = std::make_shared<Cellule<chat::CacheAvatars>>();
    manager->reglages = reglages;
    return manager;
}
