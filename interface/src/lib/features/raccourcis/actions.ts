// Every dashboard action a global shortcut can run: 36 actions of the features, then one per floating
// card that opens or closes it. An action's label is the text of its key in the interface language.
// What an action of the features does spans features (OBS, music, overlays, scenes…): the orchestration
// layer hands those effects in at start-up (`brancherEffetsRaccourcis`), so this table imports none of
// them; a card's action is the card registry's own.
import { basculerCarte } from '../../base/registre-cartes';
import { traduire } from '../../base/textes';

export interface CategorieRaccourci {
  id: string;
  cleLibelle: string;
  couleur: string;
}

export interface ActionRaccourci {
  id: string;
  cleLibelle: string;
  categorie: string;
  executer: () => Promise<unknown>;
}

const categorie = (id: string, couleur: string): CategorieRaccourci => ({ id, cleLibelle: `raccourcis.categories.${id}`, couleur });

export const CATEGORIES_RACCOURCIS: readonly CategorieRaccourci[] = [
  categorie('stream', 'var(--section-streaming)'),
  categorie('obs', 'var(--section-obs)'),
  categorie('scenes', 'var(--section-widgets)'),
  categorie('overlays', 'var(--section-attente)'),
  categorie('musique', 'var(--section-musique)'),
  categorie('widgets', 'var(--section-pad)'),
  categorie('interface', 'var(--section-transitions)'),
];

/** "record:pause-toggle" → "raccourcis.actions.record_pause_toggle". */
export const cleLibelleAction = (id: string): string => `raccourcis.actions.${id.replace(/[:-]/gu, '_')}`;

/** The actions of the features, each with its category, in table order. */
export const ACTIONS_FEATURES = [
  ['stream:toggle', 'stream'],
  ['record:toggle', 'stream'],
  ['record:pause-toggle', 'stream'],
  ['obs:scene-suivante', 'obs'],
  ['obs:scene-precedente', 'obs'],
  ['obs:rafraichir-scenes', 'obs'],
  ['obs:auto-config', 'obs'],
  ['scenes:suivante', 'scenes'],
  ['scenes:precedente', 'scenes'],
  ['ecran-attente:toggle', 'overlays'],
  ['ecran-attente:pause-toggle', 'overlays'],
  ['just-chatting:toggle', 'overlays'],
  ['planning:toggle-diffusion', 'overlays'],
  ['objectifs:toggle-encart-viewers', 'overlays'],
  ['objectifs:activer-tous', 'overlays'],
  ['objectifs:desactiver-tous', 'overlays'],
  ['presentation:streamer-suivant', 'overlays'],
  ['presentation:streamer-precedent', 'overlays'],
  ['presentation:arreter', 'overlays'],
  ['transitions:declencher', 'overlays'],
  ['transitions:toggle', 'overlays'],
  ['clip:arreter', 'overlays'],
  ['musique:play-pause', 'musique'],
  ['musique:stop', 'musique'],
  ['musique:suivant', 'musique'],
  ['musique:precedent', 'musique'],
  ['musique:volume-plus', 'musique'],
  ['musique:volume-moins', 'musique'],
  ['musique:aleatoire-toggle', 'musique'],
  ['musique:repetition-toggle', 'musique'],
  ['pad:toggle', 'widgets'],
  ['pad:plage-suivante', 'widgets'],
  ['pad:plage-precedente', 'widgets'],
  ['input-viewer:toggle-capture', 'widgets'],
  ['interface:fermer-toutes-cartes', 'interface'],
  ['diffusion:toggle-fenetre', 'interface'],
] as const;

export type IdActionFeature = (typeof ACTIONS_FEATURES)[number][0];
/** What each action of the features does: one effect per action, none missing. */
export type EffetsRaccourcis = Readonly<Record<IdActionFeature, () => unknown>>;

let effets: EffetsRaccourcis | null = null;

/** Hands in what the actions of the features do; the dashboard's start-up does it before any shortcut
 * can fire. */
export function brancherEffetsRaccourcis(table: EffetsRaccourcis): void {
  effets = table;
}

function executerEffet(id: IdActionFeature): unknown {
  if (!effets) throw new Error(`Raccourci ${id} : aucune action branchée`);
  return effets[id]();
}

/** Card id and label key of each card a shortcut opens or closes, in table order. */
export const CARTES_RACCOURCIS: readonly [string, string][] = [
  ['connexions', 'connexions'],
  ['scenes-obs', 'scenesObs'],
  ['sources-obs', 'sourcesObs'],
  ['streaming', 'streaming'],
  ['enregistrement', 'enregistrement'],
  ['profils', 'profils'],
  ['creation-widget', 'creationWidget'],
  ['gestion-widgets', 'gestionWidgets'],
  ['galerie-cadres', 'galerieCadres'],
  ['wallpaper', 'wallpaper'],
  ['transitions', 'transitions'],
  ['ecran-attente', 'ecranAttente'],
  ['lecteur-musique', 'lecteurMusique'],
  ['communaute', 'communaute'],
  ['interactions-viewer', 'interactionsViewer'],
  ['pad-numerique', 'padNumerique'],
  ['planning', 'planning'],
  ['presentation', 'presentation'],
  ['just-chatting', 'justChatting'],
  ['objectifs', 'objectifs'],
  ['chat-style', 'chatStyle'],
  ['raccourcis-clavier', 'raccourcisClavier'],
  ['stats-stream', 'statsStream'],
].map(([id, cle]) => [id, `raccourcis.cartes.${cle}`] as [string, string]);

export const ACTIONS_RACCOURCIS: readonly ActionRaccourci[] = [
  ...ACTIONS_FEATURES.map(([id, cat]) => ({ id, cleLibelle: cleLibelleAction(id), categorie: cat, executer: async () => executerEffet(id) })),
  ...CARTES_RACCOURCIS.map(([carte, cleLibelle]) => ({
    id: `carte:${carte}`,
    cleLibelle,
    categorie: 'interface',
    executer: async () => basculerCarte(carte),
  })),
];

const PAR_ID = new Map(ACTIONS_RACCOURCIS.map((a) => [a.id, a]));

export function trouverAction(id: string): ActionRaccourci | undefined {
  return PAR_ID.get(id);
}

export function listeActionsRaccourcis(): readonly ActionRaccourci[] {
  return ACTIONS_RACCOURCIS;
}

/** The action's label in the interface language. */
export function libelleAction(action: ActionRaccourci): string {
  return traduire(action.cleLibelle);
}

/** The 11 default bindings; none uses the Super key. */
export const RACCOURCIS_DEFAUT: Readonly<Record<string, { code: string; ctrl: boolean; shift: boolean; alt: boolean; meta: boolean }>> = {
  'stream:toggle': { code: 'KeyS', ctrl: true, shift: true, alt: false, meta: false },
  'record:toggle': { code: 'KeyR', ctrl: true, shift: true, alt: false, meta: false },
  'record:pause-toggle': { code: 'KeyP', ctrl: true, shift: true, alt: false, meta: false },
  'ecran-attente:toggle': { code: 'KeyB', ctrl: true, shift: true, alt: false, meta: false },
  'just-chatting:toggle': { code: 'KeyJ', ctrl: true, shift: true, alt: false, meta: false },
  'musique:play-pause': { code: 'Space', ctrl: true, shift: true, alt: false, meta: false },
  'musique:suivant': { code: 'ArrowRight', ctrl: true, shift: true, alt: false, meta: false },
  'musique:precedent': { code: 'ArrowLeft', ctrl: true, shift: true, alt: false, meta: false },
  'obs:scene-suivante': { code: 'ArrowRight', ctrl: true, shift: false, alt: true, meta: false },
  'obs:scene-precedente': { code: 'ArrowLeft', ctrl: true, shift: false, alt: true, meta: false },
  'interface:fermer-toutes-cartes': { code: 'KeyW', ctrl: true, shift: true, alt: false, meta: false },
};
