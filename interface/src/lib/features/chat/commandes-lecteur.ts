// The chat commands that show and drive the music player: what plays, what comes next, and for
// moderators and the broadcaster skip, back, pause, play, shuffle, repeat and the volume.
import { enregistrerCommande, type AuteurCommande } from './registre-commandes';

export interface PisteCommande {
  id: string;
  nom: string;
  artiste: string;
}

/** What the commands read and do of the music player. */
export interface LecteurCommandes {
  pisteCourante(): PisteCommande | null;
  playlist(): readonly PisteCommande[];
  pisteSuivante(): void;
  pistePrecedente(): void;
  volume(): number;
  definirVolume(v: number): void;
  enLecture(): boolean;
  pause(): void;
  reprendre(): void;
  basculerModeAleatoire(): void;
  modeAleatoire(): boolean;
  basculerModeRepetition(): void;
  modeRepetition(): string;
}

const piste = (p: PisteCommande) => `${p.nom} — ${p.artiste}`;

const NOMS_REPETITION: Readonly<Record<string, string>> = {
  aucun: 'désactivé',
  tout: 'répéter tout',
  un: 'répéter une',
};

export function creerCommandesLecteur(l: LecteurCommandes) {
  return {
    song: () => {
      const p = l.pisteCourante();
      return p ? `🎶 En cours : ${piste(p)}` : 'Aucune piste en cours.';
    },
    queue: () => {
      const liste = l.playlist();
      if (liste.length === 0) return 'Playlist vide.';
      const courante = l.pisteCourante();
      const position = courante ? liste.findIndex((p) => p.id === courante.id) : -1;
      const suivantes = liste.slice(position + 1, position + 4);
      if (suivantes.length === 0) return 'Fin de la playlist.';
      return `🎵 À suivre : ${suivantes.map((p, i) => `${i + 1}. ${piste(p)}`).join(' | ')}`;
    },
    skip: () => {
      l.pisteSuivante();
      const p = l.pisteCourante();
      return p ? `⏭ Piste suivante : ${piste(p)}` : 'Fin de la playlist.';
    },
    previous: () => {
      l.pistePrecedente();
      const p = l.pisteCourante();
      return p ? `⏮ Piste précédente : ${piste(p)}` : 'Aucune piste.';
    },
    volume: (args: string[], auteur: AuteurCommande) => {
      if (args.length > 0 && auteur.estBroadcaster) {
        const valeur = Number.parseInt(args[0]!, 10);
        if (!Number.isInteger(valeur) || valeur < 0 || valeur > 100) return 'Volume invalide (0-100).';
        l.definirVolume(valeur / 100);
        return `🔊 Volume réglé sur ${valeur}%`;
      }
      return `🔊 Volume actuel : ${Math.round(l.volume() * 100)}%`;
    },
    pause: () => {
      if (!l.enLecture()) return 'La musique est déjà en pause.';
      l.pause();
      return '⏸ Musique en pause.';
    },
    play: () => {
      if (l.enLecture()) return 'La musique est déjà en lecture.';
      l.reprendre();
      return '▶ Musique reprise.';
    },
    shuffle: () => {
      l.basculerModeAleatoire();
      return `🔀 Mode aléatoire ${l.modeAleatoire() ? 'activé' : 'désactivé'}.`;
    },
    repeat: () => {
      l.basculerModeRepetition();
      return `🔁 Mode répétition : ${NOMS_REPETITION[l.modeRepetition()] ?? l.modeRepetition()}.`;
    },
  };
}

/** Registers the music commands; the song request "!rs" is registered by the music player's own module. */
export function enregistrerCommandesLecteurMusique(l: LecteurCommandes): void {
  const c = creerCommandesLecteur(l);
  const table: [string, string[], string, string, (a: string[], auteur: AuteurCommande) => string][] = [
    ['!song', ['!musique', '!nowplaying', '!np'], 'tout', 'Affiche la piste de musique en cours', c.song],
    ['!queue', ['!playlist', '!pl'], 'tout', 'Affiche les 3 prochaines pistes de la playlist', c.queue],
    ['!skip', ['!next', '!suivant'], 'mod', 'Passe à la piste suivante (modérateur+)', c.skip],
    ['!previous', ['!prev', '!precedent'], 'mod', 'Revient à la piste précédente (modérateur+)', c.previous],
    ['!volume', ['!vol'], 'tout', 'Affiche le volume (ou !volume 0-100 pour le régler, broadcaster)', c.volume],
    ['!pause', [], 'mod', 'Met la musique en pause (modérateur+)', c.pause],
    ['!play', ['!resume', '!reprendre'], 'mod', 'Reprend la lecture de la musique (modérateur+)', c.play],
    ['!shuffle', ['!random', '!aleatoire'], 'mod', 'Bascule le mode aléatoire (modérateur+)', c.shuffle],
    ['!repeat', ['!repetition', '!loop'], 'mod', 'Bascule le mode répétition (modérateur+)', c.repeat],
  ];
  for (const [nom, alias, requisRole, description, handler] of table) {
    enregistrerCommande(nom, { description, alias, requisRole, handler });
  }
  console.log('[Commandes] Commandes lecteur-musique enregistrées (!song, !queue, !skip, !volume, !pause, !play, !shuffle, !repeat, !rs)');
}

/** The names and aliases of the built-in commands, which viewer commands may not take. */
export const MOTS_COMMANDES_INTEGREES: readonly string[] = [
  '!song', '!musique', '!nowplaying', '!np', '!queue', '!playlist', '!pl', '!skip', '!next', '!suivant',
  '!previous', '!prev', '!precedent', '!volume', '!vol', '!pause', '!play', '!resume', '!reprendre',
  '!shuffle', '!random', '!aleatoire', '!repeat', '!repetition', '!loop',
  '!rs', '!sr', '!songrequest', '!rsrequestsong', '!musiqueyoutube', '!yt',
];
