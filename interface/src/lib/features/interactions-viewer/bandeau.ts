// The first message of a viewer since the dashboard opened: a banner with their name, avatar and
// message on stream, then their welcome clip, both through the overlay queue.
import { get, writable, type Readable } from 'svelte/store';
import { soumettreOverlay } from '../../base/file-overlays';
import { chatMessages, surAvatarRecu, type MessageChat } from '../chat';
import { bandeauPremierDiffusionStore } from '../diffusion';
import { enregistrerParametre, lireParametre } from '../../base/parametres-ui';
import { configClip, declencherClipPremierMessage } from '../communaute';

export type ConfigBandeau = {
  version: number;
  actif: boolean;
  duree: number;
  afficherVellimo: boolean;
  tailleVellimo: number;
  ignorerBots: boolean;
  ignorerCommandes: boolean;
  cooldownParViewer: number;
};

export type MessageBandeau = {
  displayName: string;
  message: string;
  avatarUrl: string | null;
  couleur: string | null;
  plateforme: string;
  timestamp: number;
};

export const CLE_CONFIG_BANDEAU = 'bandeau-premier-message-config';
export const configBandeauDefaut = (): ConfigBandeau => ({
  version: 3,
  actif: true,
  duree: 8,
  afficherVellimo: true,
  tailleVellimo: 200,
  ignorerBots: true,
  ignorerCommandes: true,
  cooldownParViewer: 60,
});

export const BOTS_IGNORES = [
  'nightbot', 'streamelements', 'streamlabs', 'moobot', 'wizebot', 'fossabot', 'deepbot', 'phantombot', 'botofcourse', 'commanderroot',
];

export const bandeauPremierConfig = writable<ConfigBandeau>(configBandeauDefaut());
export const messageBandeau = writable<MessageBandeau | null>(null);
/** What the broadcast page shows: the banner and its settings. */
export const snapshotBandeau: Readable<unknown> = bandeauPremierDiffusionStore;

function publier(): void {
  bandeauPremierDiffusionStore.set({ message: get(messageBandeau), config: get(bandeauPremierConfig) });
}

let horloge: () => number = () => Date.now();
export function definirHorlogeBandeau(f: () => number): void {
  horloge = f;
}

let minuterieBandeau: ReturnType<typeof setTimeout> | null = null;

export function afficherBandeauPremierMessage(d: {
  displayName?: string;
  message?: string;
  avatarUrl?: string | null;
  couleur?: string | null;
  plateforme?: string;
  userId?: string;
}): boolean {
  const c = get(bandeauPremierConfig);
  const nom = d.displayName ?? '';
  const texte = d.message ?? '';
  if (!c.actif || !nom || !texte) return false;
  if (c.ignorerBots && BOTS_IGNORES.includes(nom.toLowerCase())) return false;
  if (c.ignorerCommandes && texte.startsWith('!')) return false;
  const dureeMs = (c.duree || 8) * 1000;
  const resultat = soumettreOverlay({
    type: 'bandeau',
    cle: 'bandeau:premier-message',
    userId: d.userId || nom.toLowerCase(),
    cooldownMs: (c.cooldownParViewer || 0) * 1000,
    globalMs: 0,
    dureeMs,
    executer: () => {
      messageBandeau.set({
        displayName: nom,
        message: texte,
        avatarUrl: d.avatarUrl ?? null,
        couleur: d.couleur ?? null,
        plateforme: d.plateforme || 'twitch',
        timestamp: horloge(),
      });
      publier();
      console.log(`[BandeauPremierMessage] Affichage : ${nom} | ${texte}`);
      if (minuterieBandeau !== null) clearTimeout(minuterieBandeau);
      minuterieBandeau = setTimeout(masquerBandeau, dureeMs);
    },
  });
  if (resultat.ok) return true;
  if (resultat.raison === 'cooldown') {
    console.log(`[BandeauPremierMessage] ${nom} refusé : cooldown viewer (${Math.ceil(Math.max(resultat.resteMs, resultat.resteGlobalMs) / 1000)}s)`);
  } else {
    console.log(`[BandeauPremierMessage] ${nom} refusé : file d'overlays pleine`);
  }
  return false;
}

export function masquerBandeau(): void {
  if (minuterieBandeau !== null) clearTimeout(minuterieBandeau);
  minuterieBandeau = null;
  messageBandeau.set(null);
  publier();
}

export function mettreAJourAvatarBandeau(displayName: string, avatarUrl: string): void {
  const m = get(messageBandeau);
  if (!m || m.avatarUrl || m.displayName.toLowerCase() !== displayName.toLowerCase()) return;
  messageBandeau.set({ ...m, avatarUrl });
  publier();
}

export async function mettreAJourConfigBandeau(partiel: Partial<ConfigBandeau>): Promise<void> {
  bandeauPremierConfig.update((c) => ({ ...c, ...partiel }));
  publier();
  try {
    await enregistrerParametre(CLE_CONFIG_BANDEAU, get(bandeauPremierConfig));
  } catch (erreur) {
    console.warn('[BandeauPremierMessage] Persistance config échouée :', erreur);
  }
}

export async function chargerConfigBandeau(): Promise<void> {
  try {
    const stocke = await lireParametre(CLE_CONFIG_BANDEAU);
    if (stocke && typeof stocke === 'object' && !Array.isArray(stocke)) {
      const s = stocke as Partial<ConfigBandeau>;
      const c = { ...configBandeauDefaut(), ...s };
      if (typeof s.version !== 'number' || s.version < 2) {
        c.actif = true;
        c.version = 2;
        console.log('[BandeauPremierMessage] Migration v1 → v2 : actif forcé à true');
      }
      if (typeof s.version !== 'number' || s.version < 3) {
        c.cooldownParViewer = 60;
        c.version = 3;
        console.log('[BandeauPremierMessage] Migration v2 → v3 : cooldownParViewer ajouté (60s)');
      }
      bandeauPremierConfig.set(c);
      console.log('[BandeauPremierMessage] Config chargée');
    }
  } catch (erreur) {
    console.warn('[BandeauPremierMessage] Chargement config échoué :', erreur);
  }
  publier();
}

// The watcher's memory, for the page's life.
const viewersVus = new Set<string>();
let dernierMessageTraite: string | null = null;
let desabonner: (() => void) | null = null;
let minuterieLot: ReturnType<typeof setTimeout> | null = null;

function traiterMessage(m: MessageChat): void {
  // Runs for every chat message: nothing is logged on the way out, a busy chat would flood the log.
  if (!configClip().actif) return;
  const userId = m.user_id;
  const plateforme = m.plateforme || 'twitch';
  if (!userId) return;
  const cle = `${plateforme}_${userId}`;
  if (viewersVus.has(cle)) return;
  viewersVus.add(cle);
  const nom = m.display_name || m.login || 'Viewer';
  console.log(`[InteractionLive] Premier message de ${nom} (${plateforme})`);
  // The banner is queued first: the clip then waits behind it.
  if (configClip().bandeauPremierMessageActif) {
    afficherBandeauPremierMessage({
      displayName: nom,
      message: m.texte || '',
      avatarUrl: m.avatar_url ?? null,
      couleur: m.couleur || null,
      plateforme,
      userId,
    });
  }
  declencherClipPremierMessage({ userId, displayName: nom, plateforme }).catch((erreur) =>
    console.warn(`[InteractionLive] Erreur déclenchement clip pour ${nom}:`, erreur),
  );
}

export function traiterListe(liste: readonly MessageChat[]): void {
  let debut = 0;
  if (dernierMessageTraite !== null) {
    const i = liste.findIndex((m) => m.id === dernierMessageTraite);
    if (i >= 0) debut = i + 1;
  }
  for (const m of liste.slice(debut)) if (m.id !== dernierMessageTraite) traiterMessage(m);
  if (liste.length > 0) dernierMessageTraite = liste[liste.length - 1]!.id ?? null;
}

export function demarrerInteractionLive(): void {
  if (desabonner) return;
  surAvatarRecu(mettreAJourAvatarBandeau);
  // One pass at most 50 ms after the first change not yet handled, which gathers a burst of messages. A
  // timer started again at every change would never fire while the chat is busier than one message every
  // 50 ms, and no newcomer would be greeted during a raid.
  desabonner = chatMessages.subscribe((liste) => {
    if (liste.length === 0 || minuterieLot !== null) return;
    minuterieLot = setTimeout(() => {
      minuterieLot = null;
      traiterListe(get(chatMessages));
    }, 50);
  });
  console.log('[InteractionLive] Écoute premier message démarrée');
}

export function arreterInteractionLive(): void {
  desabonner?.();
  desabonner = null;
  surAvatarRecu(null);
  if (minuterieLot !== null) clearTimeout(minuterieLot);
  minuterieLot = null;
}

/** Forgets who was greeted; tests start from a fresh page. */
export function reinitialiserInteractionLive(): void {
  arreterInteractionLive();
  viewersVus.clear();
  dernierMessageTraite = null;
  masquerBandeau();
  bandeauPremierConfig.set(configBandeauDefaut());
}
