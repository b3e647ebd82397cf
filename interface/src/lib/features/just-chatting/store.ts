// Just Chatting: a one-click layout of the active scene that follows the streamer from scene to scene
// while on, and puts every scene back exactly as it was when switched off. Its title is saved under
// "just-chatting-config"; the on/off state never is.
//
// Unlike a suspended save, the scenes keep being saved while the mode is on, but written as they will be
// once it ends (each recorded layout swapped back in): a crash or a restart in the middle loses neither
// the streamer's edits nor their layout, and never stores the temporary one.
import { get, writable } from 'svelte/store';
import { dispositionDe, etatAvecDispositions, sceneRestauree, scenePreset, type DispositionScene } from './preset';
import { creerDebounce } from '../../base/utilitaires/debounce';
import { ouvrirParametres } from '../../base/parametres-ui';
import { definirPreparationSauvegarde, sceneActive, sceneActiveId, scenes, transformerScene } from '../scenes';

export const CLE_JUST_CHATTING = 'just-chatting-config';
export const TITRE_PAR_DEFAUT = 'Tessaron';
export const LONGUEUR_TITRE_MAX = 60;

export interface EtatJustChatting {
  justChattingActif: boolean;
  titrePersonnalise: string;
}

export const justChattingStore = writable<EtatJustChatting>({ justChattingActif: false, titrePersonnalise: TITRE_PAR_DEFAUT });

// Recorded layouts by scene id (the first record of a scene is kept), the scene shown in the preset.
const dispositions = new Map<string, DispositionScene>();
let sceneAffichee: string | null = null;
let arretSurveillance: (() => void) | null = null;

function restaurer(id: string): void {
  const disposition = dispositions.get(id);
  if (disposition) transformerScene(id, (s) => sceneRestauree(s, disposition));
}

function presenter(id: string): void {
  const scene = get(scenes).find((s) => s.id === id);
  if (!scene) return;
  if (!dispositions.has(id)) dispositions.set(id, dispositionDe(scene));
  sceneAffichee = id;
  transformerScene(id, scenePreset);
}

export function activerJustChatting(): void {
  if (get(justChattingStore).justChattingActif) return;
  const scene = get(sceneActive);
  if (!scene || scene.widgets.length === 0) return;
  definirPreparationSauvegarde((etat) => etatAvecDispositions(etat, dispositions));
  presenter(scene.id);
  let premiere = true;
  arretSurveillance = sceneActiveId.subscribe((id) => {
    if (premiere) {
      premiere = false;
      return;
    }
    if (id === sceneAffichee) return;
    if (sceneAffichee) restaurer(sceneAffichee);
    presenter(id);
  });
  justChattingStore.update((e) => ({ ...e, justChattingActif: true }));
}

export function desactiverJustChatting(): void {
  if (!get(justChattingStore).justChattingActif) return;
  arretSurveillance?.();
  arretSurveillance = null;
  const active = get(sceneActiveId);
  restaurer(active);
  if (sceneAffichee && sceneAffichee !== active) restaurer(sceneAffichee);
  dispositions.clear();
  sceneAffichee = null;
  definirPreparationSauvegarde(null);
  justChattingStore.update((e) => ({ ...e, justChattingActif: false }));
}

export function toggleJustChatting(): void {
  if (get(justChattingStore).justChattingActif) desactiverJustChatting();
  else activerJustChatting();
}

/** What the broadcast page receives. */
export function snapshotJustChatting(): EtatJustChatting {
  const { justChattingActif, titrePersonnalise } = get(justChattingStore);
  return { justChattingActif, titrePersonnalise };
}

// ---------------------------------------------------------------------------------------------------
// Title.

export async function sauvegarderConfigJustChatting(): Promise<void> {
  try {
    const fichier = await ouvrirParametres();
    await fichier.set(CLE_JUST_CHATTING, { titrePersonnalise: get(justChattingStore).titrePersonnalise });
    await fichier.save();
  } catch (erreur) {
    console.warn('[Just Chatting] Sauvegarde config échouée :', erreur);
  }
}

const sauvegardeTitre = creerDebounce(() => sauvegarderConfigJustChatting(), 300);

export function setTitrePersonnalise(titre: string): void {
  const texte = titre === '' ? TITRE_PAR_DEFAUT : titre.slice(0, LONGUEUR_TITRE_MAX);
  justChattingStore.update((e) => ({ ...e, titrePersonnalise: texte }));
  sauvegardeTitre.planifier(undefined);
}

export async function chargerConfigJustChatting(): Promise<void> {
  try {
    const fichier = await ouvrirParametres();
    const stocke = (await fichier.get(CLE_JUST_CHATTING)) as { titrePersonnalise?: unknown } | null | undefined;
    const titre = stocke?.titrePersonnalise;
    if (typeof titre === 'string' && titre !== '') {
      justChattingStore.update((e) => ({ ...e, titrePersonnalise: titre.slice(0, LONGUEUR_TITRE_MAX) }));
    }
  } catch (erreur) {
    console.warn('[Just Chatting] Chargement config échoué :', erreur);
  }
}
