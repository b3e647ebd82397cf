// The chat as the page holds it: the last messages, each platform's connection state and the widget's
// style. In the dashboard it listens to the core's chat events and routes "!" messages to the command
// registry; on the broadcast page the same stores are filled by the chat push.
import { derived, get, writable } from 'svelte/store';
import { invoke, listen } from '../../base/hote';
import type { MessageChat } from '../../modeles/chat/rendu';
import { traiterCommande, type AuteurCommande } from './registre-commandes';
import { reponseSure } from './reponses';
import { notifierErreur, notifierInfo, notifierSucces } from '../../base/notifications';
import { enregistrerParametre, lireParametre } from '../../base/parametres-ui';

export type { MessageChat } from '../../modeles/chat/rendu';

export const MAX_MESSAGES = 200;
export const CLE_STYLE_CHAT = 'chatStyle';

export interface StyleChat {
  fontSize: number;
  couleurFond: string;
  opaciteFond: number;
  couleurTexte: string;
  afficherAvatars: boolean;
  afficherBadges: boolean;
  afficherTimestamps: boolean;
  afficherViewers: boolean;
  police: string;
  alignement: 'gauche' | 'centre' | 'droite';
  espacementLignes: number;
  rayonCoins: number;
  presetFond: string;
}

export const STYLE_CHAT_DEFAUT: Readonly<StyleChat> = {
  fontSize: 18,
  couleurFond: '#000000',
  opaciteFond: 80,
  couleurTexte: '#ffffff',
  afficherAvatars: true,
  afficherBadges: true,
  afficherTimestamps: false,
  afficherViewers: false,
  police: 'Inter',
  alignement: 'gauche',
  espacementLignes: 1.4,
  rayonCoins: 8,
  presetFond: 'aucun',
};

export interface EtatConnexionPlateforme {
  connecte: boolean;
  enCours: boolean;
  erreur: boolean;
}

export const NOMS_PLATEFORMES: Readonly<Record<string, string>> = {
  twitch: 'Twitch',
  kick: 'Kick',
  youtube: 'YouTube',
  dlive: 'DLive',
  tiktok: 'TikTok',
  odysee: 'Odysee',
};
export const nomPlateforme = (id: string): string => NOMS_PLATEFORMES[id] ?? id;

export const chatMessages = writable<readonly MessageChat[]>([]);
export const connexionsParPlateforme = writable<Record<string, EtatConnexionPlateforme>>({});
export const chatConnecte = writable(false);
export const chatConnexionEnCours = writable(false);
/** How the chat widget draws messages (the chat style card's settings). */
export const chatStyle = writable<Record<string, unknown>>({ ...STYLE_CHAT_DEFAUT });

export const messagesParPlateforme = derived(chatMessages, (liste) => {
  const parPlateforme: Record<string, MessageChat[]> = {};
  for (const m of liste) (parPlateforme[m.plateforme ?? 'twitch'] ??= []).push(m);
  return parPlateforme;
});

function ecrireEntree(plateforme: string, champs: Partial<EtatConnexionPlateforme>): void {
  connexionsParPlateforme.update((toutes) => {
    const vide: EtatConnexionPlateforme = { connecte: false, enCours: false, erreur: false };
    const entree = { ...vide, ...toutes[plateforme], ...champs };
    if (plateforme === 'twitch') {
      chatConnecte.set(entree.connecte);
      chatConnexionEnCours.set(entree.enCours);
    }
    return { ...toutes, [plateforme]: entree };
  });
}

export async function connecterChat(plateforme = 'twitch', options: { forcer?: boolean } = {}): Promise<void> {
  const entree = get(connexionsParPlateforme)[plateforme];
  if ((entree?.enCours || entree?.connecte) && !options.forcer) return;
  ecrireEntree(plateforme, { enCours: true });
  try {
    await invoke('chat_connecter', { plateforme });
    notifierSucces(`Connexion au chat ${nomPlateforme(plateforme)} en cours…`);
  } catch (erreur) {
    ecrireEntree(plateforme, { enCours: false, erreur: true });
    const texte = String(erreur);
    if (texte.includes('connectez-vous à Twitch') || texte.includes('Aucun token')) {
      notifierErreur("Connectez-vous à Twitch d'abord (section Streaming).");
    } else {
      notifierErreur(`Connexion chat ${nomPlateforme(plateforme)} : ${texte}`);
    }
  }
}

export async function deconnecterChat(plateforme = 'twitch'): Promise<void> {
  try {
    await invoke('chat_deconnecter', { plateforme });
    ecrireEntree(plateforme, { connecte: false, enCours: false });
    notifierInfo(`Chat ${nomPlateforme(plateforme)} déconnecté`);
  } catch (erreur) {
    notifierErreur(`Déconnexion chat ${nomPlateforme(plateforme)} : ${String(erreur)}`);
  }
}

export async function basculerChat(plateforme = 'twitch'): Promise<void> {
  if (get(connexionsParPlateforme)[plateforme]?.connecte) await deconnecterChat(plateforme);
  else await connecterChat(plateforme);
}

const estObjet = (v: unknown): v is Record<string, unknown> => !!v && typeof v === 'object' && !Array.isArray(v);

export async function chargerStyle(): Promise<void> {
  try {
    const stocke = await lireParametre(CLE_STYLE_CHAT);
    if (!estObjet(stocke)) {
      chatStyle.set({ ...STYLE_CHAT_DEFAUT });
      return;
    }
    if (stocke.fontSize === 14) {
      const migre = { ...STYLE_CHAT_DEFAUT, ...stocke, fontSize: 18 };
      await enregistrerParametre(CLE_STYLE_CHAT, migre);
      console.log('[Chat] Migration fontSize 14 → 18');
      chatStyle.set(migre);
    } else {
      chatStyle.set({ ...STYLE_CHAT_DEFAUT, ...stocke });
    }
    console.log('[Chat] Style chargé depuis qiv-config.dat');
  } catch (erreur) {
    console.warn('[Chat] Chargement style échoué :', erreur);
    chatStyle.set({ ...STYLE_CHAT_DEFAUT });
  }
}

export async function mettreAJourStyle(partiel: Partial<StyleChat>): Promise<void> {
  const nouveau = { ...get(chatStyle), ...partiel };
  chatStyle.set(nouveau);
  try {
    await enregistrerParametre(CLE_STYLE_CHAT, nouveau);
  } catch (erreur) {
    console.warn('[Chat] Sauvegarde style échouée :', erreur);
  }
}

const ROLES_BADGES = { broadcaster: 'estBroadcaster', moderator: 'estMod', vip: 'estVip', subscriber: 'estSub' } as const;

export function auteurDepuisMessage(m: MessageChat): AuteurCommande {
  const auteur: AuteurCommande = {
    login: m.login ?? '',
    userId: m.user_id ?? '',
    estBroadcaster: false,
    estMod: false,
    estVip: false,
    estSub: false,
  };
  for (const b of m.badges ?? []) {
    const role = ROLES_BADGES[b?.type as keyof typeof ROLES_BADGES];
    if (role) auteur[role] = true;
  }
  return auteur;
}

/** Runs a "!" message through the registry and sends its answer as the streamer's account. */
export async function routerCommande(m: MessageChat): Promise<void> {
  const texte = m.texte ?? '';
  if (!texte.startsWith('!')) return;
  try {
    const reponse = await traiterCommande(texte, auteurDepuisMessage(m));
    if (typeof reponse === 'string' && reponse !== '') {
      await invoke('chat_envoyer_message', { message: reponseSure(reponse), plateforme: m.plateforme ?? 'twitch' });
    }
  } catch (erreur) {
    console.warn('[Chat] Traitement commande échoué :', erreur);
  }
}

type MiseAJourAvatar = (nom: string, url: string) => void;
let avatarBandeau: MiseAJourAvatar | null = null;
/** The first-message banner takes the avatars that arrive while it shows. */
export function surAvatarRecu(f: MiseAJourAvatar | null): void {
  avatarBandeau = f;
}

let retirerEcouteurs: (() => void) | null = null;

export function initialiserEcouteEventsChat(): () => void {
  if (retirerEcouteurs) return retirerEcouteurs;
  const retraits = [
    listen('chat:message', ({ payload: m }) => {
      // Nothing is logged per message: a busy channel sends hundreds a second.
      chatMessages.update((liste) => {
        const suite = [...liste, m];
        return suite.length > MAX_MESSAGES ? suite.slice(suite.length - MAX_MESSAGES) : suite;
      });
      void routerCommande(m);
    }),
    listen('chat:avatar', ({ payload }) => {
      const { user_id: id, avatar_url: url, plateforme } = payload;
      if (!id || !url) return;
      let dernierNom: string | null = null;
      chatMessages.update((liste) =>
        liste.map((m) => {
          if (m.user_id !== id || (m.plateforme ?? 'twitch') !== plateforme) return m;
          dernierNom = m.display_name || m.login || '';
          return { ...m, avatar_url: url };
        }),
      );
      if (dernierNom !== null) avatarBandeau?.(dernierNom, url);
    }),
    listen('chat:connexion', ({ payload: { plateforme, etat } }) => {
      ecrireEntree(plateforme, { connecte: etat === 'connecte', enCours: etat === 'en_cours', erreur: etat === 'erreur' });
    }),
  ];
  const retirer = () => {
    for (const r of retraits) r();
    if (retirerEcouteurs === retirer) retirerEcouteurs = null;
  };
  retirerEcouteurs = retirer;
  return retirer;
}

export function viderMessages(): void {
  chatMessages.set([]);
}

export async function initChat(): Promise<() => void> {
  console.log('[Chat] initChat — début');
  await chargerStyle();
  const retirer = initialiserEcouteEventsChat();
  try {
    if ((await invoke('chat_est_connecte')) === true) {
      console.log('[Chat] initChat — était connecté, reconnexion automatique');
      await connecterChat();
    }
  } catch (erreur) {
    console.warn('[Chat] initChat — vérification connexion échouée :', erreur);
  }
  console.log('[Chat] initChat — terminé');
  return retirer;
}
