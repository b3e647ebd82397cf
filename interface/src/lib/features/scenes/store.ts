// The program's own scenes: the one store, its read-only views and the operations every card, the
// canvas and the other features call. The records are in ../scenes/modele, the pure operations in
// ../scenes/operations; loading and saving (dashboard only) in ../scenes/persistance.
import { derived, get, writable } from 'svelte/store';
import { etatDepuisSnapshot, snapshotDiffusion as construireSnapshot, type SignalTransition, type SnapshotDiffusion } from '../../modeles/scenes/diffusion';
import type { EtatScenes, ReferenceMedia, Scene, Widget } from '../../modeles/scenes/modele';
import * as O from '../../modeles/scenes/operations';
import { creerPersistance, documentDepuisEtat, documentUtilisable, etatDepuisDocument, type DocumentScenes } from './persistance';
import { declencherTransition, transitionEnCours } from '../transitions';
import { traduire } from '../../base/textes';
import { urlBaseMedias } from '../medias';
import { ouvrirParametres } from '../../base/parametres-ui';
import { notifierAttention } from '../../base/notifications';

export * from '../../modeles/scenes/modele';
export { etatInitial } from '../../modeles/scenes/operations';
export type { SignalTransition, SnapshotDiffusion } from '../../modeles/scenes/diffusion';
export type { DocumentScenes } from './persistance';

export const scenesStore = writable<EtatScenes>(O.etatInitial());
export const scenes = derived(scenesStore, (e) => e.scenes);
export const sceneActiveId = derived(scenesStore, (e) => e.sceneActiveId);
export const sceneActive = derived(scenesStore, (e): Scene | null => O.sceneActiveDe(e));
export const widgetsActifs = derived(sceneActive, (s): Widget[] => s?.widgets ?? []);
export const widgetSelectionneId = derived(scenesStore, (e) => e.widgetSelectionneId);
export const widgetSelectionne = derived(
  [widgetsActifs, widgetSelectionneId],
  ([widgets, id]): Widget | null => (id === null ? null : (widgets.find((w) => w.id === id) ?? null)),
);

const appliquer = (operation: (e: EtatScenes) => EtatScenes) => scenesStore.update(operation);

// Scenes.
export const creerNouvelleScene = (nom?: string) => appliquer((e) => O.apresCreation(e, nom));
export const supprimerScene = (id: string) => appliquer((e) => O.apresSuppression(e, id));
export const renommerScene = (id: string, nom: string) => appliquer((e) => O.apresRenommage(e, id, nom));
export function selectionnerScene(id: string): void {
  const etat = get(scenesStore);
  if (id !== etat.sceneActiveId && etat.scenes.some((s) => s.id === id)) declencherTransition();
  appliquer((e) => O.apresSelection(e, id));
}
export const dupliquerScene = (id: string) => appliquer((e) => O.apresDuplication(e, id));
/** A scene, active or not, replaced by a function of it. */
export const transformerScene = (id: string, changer: (s: Scene) => Scene) => appliquer((e) => O.avecScene(e, id, changer));
export const basculerPriveeScene = (id: string) => appliquer((e) => O.apresBasculePrivee(e, id));
export const basculerMiseEnAvantScene = (id: string) => appliquer((e) => O.apresBasculeMiseEnAvant(e, id));
export const mettreAJourCadreScene = (champs: object) => appliquer((e) => O.apresFusionScene(e, 'cadreWidget', champs));
export const mettreAJourCadreApp = (champs: object) => appliquer((e) => O.apresFusionScene(e, 'cadreApp', champs));
export const mettreAJourTransformationsFond = (champs: object) =>
  appliquer((e) => O.apresFusionScene(e, 'transformationsFond', champs));
export const mettreAJourFiltresFond = (champs: object) => appliquer((e) => O.apresFusionScene(e, 'filtresFond', champs));
export const basculerScanlinesFond = () => appliquer(O.apresBasculeScanlinesFond);
export const definirFondScene = (fond: ReferenceMedia | null) => appliquer((e) => O.apresFond(e, fond));

// Widgets of the active scene.
export const ajouterWidget = (type: string = 'vide', options: Partial<Widget> = {}) =>
  appliquer((e) => O.apresAjoutWidget(e, type, options));
export const supprimerWidget = (id: string) => appliquer((e) => O.apresSuppressionWidget(e, id));
export const deplacerWidget = (id: string, x: number, y: number) => appliquer((e) => O.apresDeplacement(e, id, x, y));
export const redimensionnerWidget = (id: string, largeur: number, hauteur: number) =>
  appliquer((e) => O.apresRedimensionnement(e, id, largeur, hauteur));
export const mettreAuPremierPlan = (id: string) => appliquer((e) => O.apresPremierPlan(e, id));
export const mettreEnArrierePlan = (id: string) => appliquer((e) => O.apresArrierePlan(e, id));
export const basculerVerrouillage = (id: string) => appliquer((e) => O.apresBascule(e, id, 'verrouille'));
export const basculerTrouObs = (id: string) => appliquer((e) => O.apresBascule(e, id, 'trouObs'));
export const basculerModeFlottant = (id: string) => appliquer((e) => O.apresBascule(e, id, 'modeFlottant'));
export const basculerScanlinesWidget = (id: string) => appliquer((e) => O.apresBascule(e, id, 'scanlines'));
export const mettreAJourTitre = (id: string, titre: string) => appliquer((e) => O.apresTitre(e, id, titre));
export const viderWidget = (id: string) => appliquer((e) => O.apresVidage(e, id));
export const mettreAJourWidget = (id: string, champs: Partial<Widget>) => appliquer((e) => O.apresMiseAJourWidget(e, id, champs));
export const mettreAJourContenuWidget = (id: string, champs: object) =>
  appliquer((e) => O.apresFusionWidget(e, id, 'contenu', champs));
export const mettreAJourTransformationsWidget = (id: string, champs: object) =>
  appliquer((e) => O.apresFusionWidget(e, id, 'transformations', champs));
export const mettreAJourFiltresWidget = (id: string, champs: object) =>
  appliquer((e) => O.apresFusionWidget(e, id, 'filtres', champs));
export const mettreAJourBordureWidget = (id: string, champs: object) =>
  appliquer((e) => O.apresFusionWidget(e, id, 'bordure', champs));
export const mettreAJourOmbreWidget = (id: string, champs: object) =>
  appliquer((e) => O.apresFusionWidget(e, id, 'ombre', champs));
export const mettreAJourModeFusionWidget = (id: string, mode: string) => appliquer((e) => O.apresModeFusion(e, id, mode));
export const viderTousWidgets = () => appliquer(O.apresViderTous);
export const selectionnerWidget = (id: string) => appliquer((e) => O.apresSelectionWidget(e, id));
export const deselectionnerWidget = () => appliquer((e) => O.apresSelectionWidget(e, null));

export function etatScenes(): EtatScenes {
  return get(scenesStore);
}

// ---------------------------------------------------------------------------------------------------
// The broadcast page.

export function snapshotDiffusion(): SnapshotDiffusion {
  return construireSnapshot(get(scenesStore), get(transitionEnCours));
}

/** The transition signal the broadcast page received, while it runs. */
export const transitionDiffusion = writable<SignalTransition | null>(null);

let derniereTransitionRecue: unknown = null;

export function hydrerScenesPourDiffusion(snapshot: Partial<SnapshotDiffusion>): void {
  if (snapshot.urlMedias !== undefined) urlBaseMedias.set(snapshot.urlMedias);
  scenesStore.set(etatDepuisSnapshot(snapshot));
  const transition = snapshot.transition;
  // Every snapshot pushed while a transition runs carries it: only a new one starts (and times) anything.
  if (!transition || transition.idAnim === derniereTransitionRecue) return;
  derniereTransitionRecue = transition.idAnim;
  transitionDiffusion.set(transition);
  setTimeout(
    () => {
      if (get(transitionDiffusion)?.idAnim === transition.idAnim) transitionDiffusion.set(null);
    },
    (transition.dureeMs ?? 800) + 100,
  );
}

// ---------------------------------------------------------------------------------------------------
// Persistence (dashboard only: the broadcast page never loads, so it never saves).

const persistance = creerPersistance({
  ouvrir: ouvrirParametres,
  stockageLocal: () => (typeof localStorage === 'undefined' ? null : localStorage),
  journal: {
    info: (...v) => console.log(...v),
    avertir: (...v) => console.warn(...v),
    erreur: (...v) => console.error(...v),
  },
  signalerWidgetsInconnus: (n, types) => void notifierAttention(traduire('stockage.widgetsInconnus', { n, types: types.join(', ') }), 0),
});
scenesStore.subscribe((etat) => persistance.changement(etat));

export async function chargerEtAppliquerScenes(): Promise<void> {
  const debut = typeof performance === 'undefined' ? 0 : performance.now();
  await persistance.charger((etat) => scenesStore.set(etat));
  if (typeof performance !== 'undefined') performance.measure('[Scènes] chargement', { start: debut });
}
export const flushSauvegardeScenes = () => persistance.flush();
export const setAutoSaveSuspendu = (suspendu: boolean) => persistance.suspendre(suspendu);
/** What a save writes instead of the live state (the scenes as they will be once a temporary layout ends). */
export const definirPreparationSauvegarde = (preparer: ((etat: EtatScenes) => EtatScenes) | null) => persistance.preparer(preparer);
export const autoSaveSuspendu = () => persistance.suspendu();
export const onSauvegardeEffectuee = (ecouteur: (etat: EtatScenes) => void) => persistance.ecouter(ecouteur);
export const snapshotPersistance = (): DocumentScenes => documentDepuisEtat(get(scenesStore));

export function hydraterDepuisPersistance(document: unknown): void {
  const utilisable = documentUtilisable(document, { info: (...v) => console.log(...v), erreur: (...v) => console.error(...v) });
  const etat = utilisable && etatDepuisDocument(utilisable);
  scenesStore.set(etat ?? O.etatInitial());
}
