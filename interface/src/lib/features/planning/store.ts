// The streamer's schedule: events and the user's games kept in the settings file, the waiting screen's
// programme drawn from them, and whether, how and where the schedule shows on stream. The snapshot sent
// to the broadcast page follows the clock too: the day, the week and the next event change at midnight
// and as events end, not only when an event is edited.
import { derived, get, writable } from 'svelte/store';
import { estDefini, estDiffusion } from '../../base/role';
import { mettreAJourConfigEcranAttente } from '../ecran-attente';
import { creerDebounce } from '../../base/utilitaires/debounce';
import { enregistrerParametre, ouvrirParametres } from '../../base/parametres-ui';
import { planningDiffusionStore } from '../diffusion';

export interface EvenementPlanning {
  id: string;
  titre: string;
  /** "YYYY-MM-DD" */
  date: string;
  heureDebut: string;
  heureFin: string;
  description: string;
  image: string;
  categorie: string;
  type?: string;
}

export interface JeuPlanning {
  id: string;
  titre: string;
  image: string;
  categorie: string;
  twitchId?: string;
  rawgId?: string;
}

export type ModeAffichage = 'jour' | 'semaine' | 'prochain';

export interface PositionPlanning {
  x: number;
  y: number;
  largeur: number;
  hauteur: number;
}

/** Whether and how the planning shows on stream. */
export interface ConfigDiffusionPlanning {
  actif: boolean;
  modeAffichage: ModeAffichage | string;
  position: PositionPlanning;
}

export interface SnapshotPlanning extends ConfigDiffusionPlanning {
  evenements: EvenementPlanning[];
}

export const CATEGORIES = {
  stream: { icone: '🎮', couleur: '#22d3ee', libelle: '🎮 Stream' },
  event: { icone: '🎉', couleur: '#a78bfa', libelle: '🎉 Événement spécial' },
  collab: { icone: '👥', couleur: '#34d399', libelle: '👥 Collaboration' },
  pause: { icone: '☕', couleur: '#fbbf24', libelle: '☕ Pause' },
  autre: { icone: '📌', couleur: '#94a3b8', libelle: '📌 Autre' },
} as const;
export const categorie = (c: string) => (Object.hasOwn(CATEGORIES, c) ? CATEGORIES[c as keyof typeof CATEGORIES] : CATEGORIES.stream);

export const MODES_AFFICHAGE = [
  { id: 'jour', label: 'Planning du jour' },
  { id: 'semaine', label: 'Planning de la semaine' },
  { id: 'prochain', label: 'Prochain événement' },
] as const;

export const JEUX_PREDEFINIS: readonly JeuPlanning[] = [
  ['metal-gear-solid', 'Metal Gear Solid'],
  ['dead-space', 'Dead Space'],
  ['the-last-of-us', 'The Last of Us'],
  ['zelda-totk', 'Zelda: TotK'],
  ['minecraft', 'Minecraft'],
  ['valorant', 'Valorant'],
].map(([id, titre]) => ({ id, titre, image: '', categorie: 'stream' }));

export const CLE_EVENEMENTS = 'planning-evenements';
export const CLE_JEUX = 'planning-jeux-personnalises';
export const CLE_DIFFUSION = 'planning-diffusion-config';
export const DELAI_SAUVEGARDE_DIFFUSION_MS = 300;
const positionDefaut = (): PositionPlanning => ({ x: 60, y: 60, largeur: 600, hauteur: 720 });

export const evenementsStore = writable<EvenementPlanning[]>([]);
export const jeuxPersonnalisesStore = writable<JeuPlanning[]>([]);
export const tousJeuxStore = derived(jeuxPersonnalisesStore, (jeux) => [...JEUX_PREDEFINIS, ...jeux]);
export const dateSelectionneeStore = writable<string | null>(null);
export const partageDiffusionActif = writable(false);
export const modeAffichageDiffusion = writable<ModeAffichage | string>('jour');
export const positionDiffusion = writable<PositionPlanning>(positionDefaut());
export const planningDiffusionConfig = writable<ConfigDiffusionPlanning>({ actif: false, modeAffichage: 'jour', position: positionDefaut() });

// ---------------------------------------------------------------------------------------------------
// Times and dates.

/** Minutes since midnight of "H:MM" or "HH:MM" (blanks around ignored), or null. */
export function minutesDepuisHeure(texte: unknown): number | null {
  if (typeof texte !== 'string') return null;
  const m = /^\s*(\d{1,2}):(\d{2})\s*$/.exec(texte);
  return m ? Number(m[1]) * 60 + Number(m[2]) : null;
}

/** Written back without wrapping past midnight: 1470 minutes are "24:30". */
export function heureDepuisMinutes(minutes: number): string {
  const m = Math.max(0, Math.round(minutes));
  return `${String(Math.floor(m / 60)).padStart(2, '0')}:${String(m % 60).padStart(2, '0')}`;
}

export function cleDate(date: Date): string {
  return `${date.getFullYear()}-${String(date.getMonth() + 1).padStart(2, '0')}-${String(date.getDate()).padStart(2, '0')}`;
}

export function ajouterJours(date: Date, jours: number): Date {
  const d = new Date(date.getFullYear(), date.getMonth(), date.getDate());
  d.setDate(d.getDate() + jours);
  return d;
}

const parDateEtDebut = (a: EvenementPlanning, b: EvenementPlanning) =>
  a.date.localeCompare(b.date) || a.heureDebut.localeCompare(b.heureDebut);

const aleatoire = () => Math.random().toString(36).slice(2, 6).padEnd(4, '0');
/** Two creations in the same millisecond must not share an id: a save of one would replace the other. */
export const idEvenement = () => `evt-${Date.now()}-${aleatoire()}`;
export const idJeuPersonnalise = () => `custom-${Date.now()}-${aleatoire()}`;

// ---------------------------------------------------------------------------------------------------
// Events, games and the waiting screen's programme.

export function programmeEcranAttente(evenements: readonly EvenementPlanning[], maintenant = new Date()) {
  const aujourdhui = cleDate(maintenant);
  return evenements
    .filter((e) => e.date >= aujourdhui)
    .sort(parDateEtDebut)
    .slice(0, 10)
    .map((e) => ({ heure: e.heureDebut, label: `${categorie(e.categorie).icone} ${e.titre}` }));
}

function synchroniserProgramme(): void {
  try {
    mettreAJourConfigEcranAttente({ programme: programmeEcranAttente(get(evenementsStore)) });
  } catch (erreur) {
    console.warn("[Planning] Sync programme écran d'attente échouée :", erreur);
  }
}

const ecrire = (cle: string, valeur: unknown, echec: string): Promise<void> =>
  enregistrerParametre(cle, valeur).catch((erreur) => console.warn(echec, erreur));

function changerEvenements(f: (l: EvenementPlanning[]) => EvenementPlanning[]): Promise<void> {
  evenementsStore.update(f);
  synchroniserProgramme();
  return ecrire(CLE_EVENEMENTS, get(evenementsStore), '[Planning] Sauvegarde événements échouée :');
}

export function enregistrerEvenement(evenement: EvenementPlanning): Promise<void> {
  return changerEvenements((liste) => {
    if (evenement.id && liste.some((e) => e.id === evenement.id)) return liste.map((e) => (e.id === evenement.id ? evenement : e));
    return [...liste, { ...evenement, id: evenement.id || idEvenement() }];
  });
}

export const supprimerEvenement = (id: string) => changerEvenements((l) => l.filter((e) => e.id !== id));

export function deplacerEvenement(id: string, date: string, debut: string): Promise<void> {
  return changerEvenements((liste) =>
    liste.map((e) => {
      if (e.id !== id) return e;
      const a = minutesDepuisHeure(e.heureDebut);
      const b = minutesDepuisHeure(e.heureFin);
      const duree = a === null || b === null ? 30 : Math.max(30, b - a);
      const depart = minutesDepuisHeure(debut) ?? 0;
      return { ...e, date, heureDebut: heureDepuisMinutes(depart), heureFin: heureDepuisMinutes(depart + duree) };
    }),
  );
}

export function programmerJeu(jeu: Pick<JeuPlanning, 'titre'> & Partial<JeuPlanning>, date: string, debut: string): Promise<void> {
  const depart = minutesDepuisHeure(debut);
  const heureDebut = depart === null ? '20:00' : debut.trim();
  return enregistrerEvenement({
    id: idEvenement(),
    titre: jeu.titre,
    date,
    heureDebut,
    heureFin: heureDepuisMinutes((depart ?? 1200) + 120),
    description: `Stream de ${jeu.titre}`,
    image: jeu.image || '',
    categorie: jeu.categorie || 'stream',
    type: 'stream',
  });
}

export function ajouterJeuPersonnalise(jeu: JeuPlanning): boolean {
  const jeux = get(jeuxPersonnalisesStore);
  const doublon = jeux.some(
    (j) => j.id === jeu.id || (jeu.twitchId && j.twitchId === jeu.twitchId) || (jeu.rawgId && j.rawgId === jeu.rawgId),
  );
  if (doublon) return false;
  jeuxPersonnalisesStore.set([...jeux, jeu]);
  void ecrire(CLE_JEUX, get(jeuxPersonnalisesStore), '[Planning] Sauvegarde jeux échouée :');
  return true;
}

export async function chargerPlanning(): Promise<void> {
  try {
    const fichier = await ouvrirParametres();
    const evenements = await fichier.get(CLE_EVENEMENTS);
    const jeux = await fichier.get(CLE_JEUX);
    if (Array.isArray(jeux)) jeuxPersonnalisesStore.set(jeux);
    if (Array.isArray(evenements)) {
      evenementsStore.set(evenements);
      synchroniserProgramme();
    }
  } catch (erreur) {
    console.warn('[Planning] Chargement config échoué :', erreur);
  }
}

// ---------------------------------------------------------------------------------------------------
// Broadcast settings.

let configChargee = false;

export const basculerPartageDiffusion = () => partageDiffusionActif.update((v) => !v);
export const changerModeAffichageDiffusion = (mode: string) => modeAffichageDiffusion.set(mode);
export const mettreAJourPositionDiffusion = (x: number, y: number) => positionDiffusion.update((p) => ({ ...p, x, y }));
export const mettreAJourTailleDiffusion = (largeur: number, hauteur: number) => positionDiffusion.update((p) => ({ ...p, largeur, hauteur }));

export async function chargerConfigDiffusionPlanning(): Promise<void> {
  try {
    const fichier = await ouvrirParametres();
    const stocke = (await fichier.get(CLE_DIFFUSION)) as Partial<ConfigDiffusionPlanning> | undefined | null;
    if (stocke && typeof stocke === 'object') {
      const config = {
        actif: stocke.actif ?? false,
        modeAffichage: stocke.modeAffichage ?? 'jour',
        position: { ...positionDefaut(), ...(stocke.position ?? {}) },
      };
      partageDiffusionActif.set(config.actif);
      modeAffichageDiffusion.set(config.modeAffichage);
      positionDiffusion.set(config.position);
      planningDiffusionConfig.set(config);
    }
  } catch (erreur) {
    console.warn('[PlanningDiffusion] Chargement config échoué :', erreur);
  } finally {
    configChargee = true;
  }
}

const ecritureDiffusion = creerDebounce<void>(() => {
  if (!configChargee) return;
  const config = { actif: get(partageDiffusionActif), modeAffichage: get(modeAffichageDiffusion), position: get(positionDiffusion) };
  planningDiffusionConfig.set(config);
  return ecrire(CLE_DIFFUSION, config, '[PlanningDiffusion] Persistance échouée :');
}, DELAI_SAUVEGARDE_DIFFUSION_MS);
const planifierEcritureDiffusion = () => ecritureDiffusion.planifier();

if (!estDiffusion) {
  // The first call of each subscription is the initial value, not a change.
  for (const store of [partageDiffusionActif, modeAffichageDiffusion, positionDiffusion] as const) {
    let premier = true;
    (store as { subscribe(f: () => void): () => void }).subscribe(() => {
      if (premier) premier = false;
      else planifierEcritureDiffusion();
    });
  }
}

// ---------------------------------------------------------------------------------------------------
// The snapshot for the broadcast page.

export function evenementsPourMode(evenements: readonly EvenementPlanning[], mode: string, maintenant = new Date()): EvenementPlanning[] {
  const aujourdhui = cleDate(maintenant);
  const heure = `${String(maintenant.getHours()).padStart(2, '0')}:${String(maintenant.getMinutes()).padStart(2, '0')}`;
  switch (mode) {
    case 'jour':
      return evenements.filter((e) => e.date === aujourdhui).sort((a, b) => a.heureDebut.localeCompare(b.heureDebut));
    case 'semaine': {
      const fin = cleDate(ajouterJours(maintenant, 7));
      return evenements.filter((e) => e.date >= aujourdhui && e.date <= fin).sort(parDateEtDebut);
    }
    case 'prochain':
      return evenements
        .filter((e) => e.date > aujourdhui || (e.date === aujourdhui && e.heureFin > heure))
        .sort(parDateEtDebut)
        .slice(0, 1);
    default:
      return [];
  }
}

export function snapshotPlanning(maintenant = new Date()): SnapshotPlanning {
  const config = get(planningDiffusionConfig);
  return {
    actif: config.actif,
    modeAffichage: config.modeAffichage,
    position: config.position,
    evenements: config.actif ? evenementsPourMode(get(evenementsStore), config.modeAffichage, maintenant) : [],
  };
}

/**
 * Which events the snapshot selects right now, as a text: it changes only when the clock moves an event
 * in or out (midnight, an event ending), and then the snapshot is sent again.
 */
export const horlogePlanning = writable('');
let minuterieHorloge: ReturnType<typeof setTimeout> | null = null;

function selectionCourante(): string {
  const s = snapshotPlanning();
  return `${cleDate(new Date())}|${s.evenements.map((e) => e.id).join(',')}`;
}

export function demarrerHorlogePlanning(): void {
  arreterHorlogePlanning();
  const tic = () => {
    horlogePlanning.set(selectionCourante());
    const maintenant = new Date();
    // At the start of each minute (midnight included), a little after it.
    minuterieHorloge = setTimeout(tic, 60000 - (maintenant.getSeconds() * 1000 + maintenant.getMilliseconds()) + 50);
  };
  tic();
}

export function arreterHorlogePlanning(): void {
  if (minuterieHorloge !== null) clearTimeout(minuterieHorloge);
  minuterieHorloge = null;
}

/** A snapshot received on the broadcast page; one that is not set leaves the store as it was. */
export function hydraterPlanningDiffusion(valeur: unknown): void {
  if (!estDefini(valeur)) return;
  planningDiffusionStore.set(valeur);
}
