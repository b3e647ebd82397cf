#include "hote/plugins/table.hpp"

namespace plugins {

std::string texte_argument_manquant(std::string_view cle) { return fmt::format("argument `{}` manquant", cle); }

std::string texte_argument_invalide(std::string_view cle, std::string_view detail) {
    return fmt::format("argument `{}` invalide : {}", cle, detail);
}

std::string texte_operation_inconnue(std::string_view nom) {
    return fmt::format("Opération non prise en charge : {}", nom);
}

}  // namespace plugins
