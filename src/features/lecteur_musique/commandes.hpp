#pragma once
// The music player's commands: the OBS audio input, the import of local audio files and the download of
// YouTube audio.

class Registre;

namespace lecteur_musique {

void enregistrer_commandes(Registre& registre);

}  // namespace lecteur_musique
