// What the music card does besides drawing: the time text, the upside-down equalizer scale, the import
// of several chosen files one after another, and the routing of the music to OBS (again after a restart).
import { get, writable } from 'svelte/store';
import { invoke, open } from '../../base/hote';
import { traduire } from '../../base/textes';
import { mediasIntrouvables, type Chercher } from '../medias';
import { ajouterPiste, definirSourceAudioObs, playlist, sourceAudioObs, volumeMusique } from './store';
import { notifier, notifierAttention } from '../../base/notifications';
import { estConnecte } from '../obs';

export const EXTENSIONS_AUDIO = ['mp3', 'wav', 'ogg', 'flac', 'm4a', 'aac', 'opus', 'weba'];

/** Seconds as m:ss, or h:mm:ss from an hour on; "0:00" for anything not a finite positive number. */
export function formaterDureeLecture(secondes: number): string {
  if (!Number.isFinite(secondes) || secondes < 0) return '0:00';
  const total = Math.floor(secondes);
  const h = Math.floor(total / 3600);
  const m = Math.floor((total % 3600) / 60);
  const s = String(total % 60).padStart(2, '0');
  return h > 0 ? `${h}:${String(m).padStart(2, '0')}:${s}` : `${m}:${s}`;
}

// The sliders are drawn turned a quarter anticlockwise, their 0 end at the bottom: the bottom is +12 dB.
export const positionDeGain = (gain: number) => ((12 - gain) / 24) * 100;
export const gainDePosition = (position: number) => 12 - (position / 100) * 24;

/** A gain with one decimal and "+" before a positive value: "+3.5", "0", "-2". */
export function texteGain(gain: number): string {
  const arrondi = Math.round(gain * 10) / 10;
  return `${arrondi > 0 ? '+' : ''}${arrondi}`;
}

export interface MediaImporte {
  nom_unique: string;
  nom_original: string;
}

export interface DependancesCarte {
  ouvrir: typeof open;
  importer: (chemin: string) => Promise<MediaImporte>;
  configurerAudio: (volume: number) => Promise<string>;
}

const dependancesHote: DependancesCarte = {
  ouvrir: open,
  importer: (cheminSource) => invoke('lecteur_musique_importer', { cheminSource }),
  configurerAudio: (volume) => invoke('lecteur_musique_configurer_audio', { volume, sourceId: null }),
};

function cheminDe(entree: unknown): string | null {
  if (typeof entree === 'string') return entree || null;
  if (entree !== null && typeof entree === 'object' && typeof (entree as { path?: unknown }).path === 'string') {
    return (entree as { path: string }).path || null;
  }
  return null;
}

/** The native dialog, then each chosen file imported in turn; a failure is shown and the others go on. */
export async function importerMusique(d: DependancesCarte = dependancesHote): Promise<number> {
  let choix: unknown;
  try {
    choix = await d.ouvrir({ multiple: true, filters: [{ name: 'Audio', extensions: EXTENSIONS_AUDIO }] });
  } catch (erreur) {
    console.error('[LecteurMusique] Erreur dialogue import :', erreur);
    return 0;
  }
  if (!choix) return 0;
  let ajoutees = 0;
  for (const entree of Array.isArray(choix) ? choix : [choix]) {
    const chemin = cheminDe(entree);
    if (!chemin) continue;
    try {
      const resultat = await d.importer(chemin);
      console.log('[LecteurMusique] Import résultat :', resultat);
      ajouterPiste(resultat.nom_unique, 0, resultat.nom_original);
      ajoutees++;
    } catch (erreur) {
      console.error('[LecteurMusique] Erreur import audio :', erreur);
      notifier(traduire('lecteurMusique.notifErreurImport', { erreur: String(erreur) }), 'erreur');
    }
  }
  if (ajoutees > 0) notifier(traduire('lecteurMusique.notifPistesAjoutees', { nombre: ajoutees }), 'succes');
  return ajoutees;
}

/** Creates (or takes) the OBS music input at the volume shown now. */
export async function routerVersObs(d: DependancesCarte = dependancesHote): Promise<void> {
  try {
    const nom = await d.configurerAudio(get(volumeMusique));
    definirSourceAudioObs(nom);
    notifier(traduire('lecteurMusique.notifObsCree', { nom }), 'succes');
  } catch (erreur) {
    console.error('[LecteurMusique] Erreur routage OBS :', erreur);
    notifier(traduire('lecteurMusique.notifErreurObs', { erreur: String(erreur) }), 'erreur');
  }
}

/**
 * A player routed to OBS before the restart stays routed: at the first OBS connection of the page, its
 * input is taken again (or made again when OBS lost it) at the volume shown. A refusal is shown and the
 * routing button comes back. Answers the stop of the watch.
 */
export function suivreRoutageObs(d: DependancesCarte = dependancesHote): () => void {
  let vu = false;
  return estConnecte.subscribe((connecte) => {
    if (!connecte || vu) return;
    vu = true;
    if (get(sourceAudioObs) === null) return;
    void d.configurerAudio(get(volumeMusique)).then(
      (nom) => definirSourceAudioObs(nom),
      (erreur: unknown) => {
        console.error('[LecteurMusique] Erreur routage OBS :', erreur);
        definirSourceAudioObs(null);
        notifier(traduire('lecteurMusique.notifErreurObs', { erreur: String(erreur) }), 'erreur');
      },
    );
  });
}

/** Tracks whose file is gone from the media folder, by id: the card marks them; they stay in the playlist. */
export const pistesIntrouvables = writable<ReadonlySet<string>>(new Set());

/** Once at start-up: the tracks whose file is gone, said in one notification. */
export async function signalerPistesIntrouvables(chercher?: Chercher): Promise<void> {
  const pistes = get(playlist);
  const absents = new Set(await mediasIntrouvables(pistes.map((p) => p.nomFichier), chercher));
  const perdues = pistes.filter((p) => absents.has(p.nomFichier));
  pistesIntrouvables.set(new Set(perdues.map((p) => p.id)));
  if (perdues.length > 0) notifierAttention(traduire('lecteurMusique.pistesIntrouvables', { noms: perdues.map((p) => p.nom).join(', ') }));
}
