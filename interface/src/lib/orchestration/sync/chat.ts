// The chat (messages, style, connection) to every overlay page: a new style or connection state at
// once, new messages at most every 100 ms.
import { get } from 'svelte/store';
import { invoke } from '../../base/hote';
import { estDiffusion } from '../../base/role';
import { chatConnecte, chatMessages, chatStyle } from '../../features/chat/store';
import { abonnerTous, creerLimiteur } from '../../base/limiteur';

export const PERIODE_CHAT_MS = 100;
/**
 * The dashboard's own chat widget is a preview (the stream shows the pushed chat): it follows a busy chat at
 * most twice a second. Drawn ten times a second, it cost the dashboard's web process 13 % of a core at
 * 50 messages a second. A message after a quiet spell still shows at once.
 */
export const PERIODE_APERCU_CHAT_MS = 500;

export function pousserChat(): void {
  if (estDiffusion) return;
  const chat = { messages: get(chatMessages), style: get(chatStyle), connecte: get(chatConnecte) };
  let appel: Promise<unknown>;
  try {
    appel = invoke('pousser_chat_diffusion', { chat });
  } catch (erreur) {
    console.warn('[ChatSync] Erreur import invoke :', erreur);
    return;
  }
  appel.catch((erreur) => console.warn('[ChatSync] Erreur push chat diffusion :', erreur));
}

const limiteur = creerLimiteur(PERIODE_CHAT_MS, pousserChat);
let desabonner: (() => void) | null = null;

export function demarrerSyncChat(): void {
  if (estDiffusion) return;
  arreterSyncChat();
  console.log('[ChatSync] démarrage sync chat vers diffusion (WebSocket)');
  pousserChat();
  // The subscriptions' first calls are not changes: the value was just sent.
  let pret = false;
  const immediat = abonnerTous([chatStyle, chatConnecte], () => pret && pousserChat());
  const messages = abonnerTous([chatMessages], () => pret && limiteur.demander());
  pret = true;
  desabonner = () => {
    immediat();
    messages();
  };
}

export function arreterSyncChat(): void {
  desabonner?.();
  desabonner = null;
  limiteur.annuler();
}
