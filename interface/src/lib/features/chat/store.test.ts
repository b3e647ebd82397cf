import { get } from 'svelte/store';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ParametresMemoire } from '../../test/parametres-memoire';
import type { MessageChat } from '../../base/hote';
import { avatarChat, messageChat } from '../../test/enregistrements';
import { PontMemoire } from '../../test/pont-memoire';

vi.mock('../../base/parametres-ui', async (o) => (await import('../../test/parametres-simules')).simuler(await o()));
const { banc } = await import('../../test/parametres-simules');

const C = await import('./store');
const R = await import('./registre-commandes');
const { notifications } = await import('../../base/notifications');

let pont: PontMemoire;
let retirer: (() => void) | null = null;
const message = (n: number, champs: Partial<MessageChat> = {}) =>
  messageChat({ id: `m${n}`, user_id: `u${n}`, login: `viewer${n}`, display_name: `Viewer${n}`, texte: `message ${n}`, ...champs });
const attendreRoutage = () => new Promise((r) => setTimeout(r, 20));

beforeEach(() => {
  banc.fichier = new ParametresMemoire();
  pont = new PontMemoire({ chat_envoyer_message: null, chat_connecter: null, chat_deconnecter: null }).installer();
  R.reinitialiserRegistre();
  C.viderMessages();
  C.connexionsParPlateforme.set({});
  C.chatConnecte.set(false);
  C.chatConnexionEnCours.set(false);
  notifications.set([]);
  retirer = C.initialiserEcouteEventsChat();
});
afterEach(() => {
  retirer?.();
  PontMemoire.retirer();
});

describe('chat events', () => {
  it('keeps the newest 200 messages', () => {
    for (let i = 1; i <= 201; i++) pont.recevoir('chat:message', message(i));
    const liste = get(C.chatMessages);
    expect(liste).toHaveLength(200);
    expect(liste[0]!.id).toBe('m2');
    expect(get(C.messagesParPlateforme).twitch).toHaveLength(200);
  });

  it('routes "!" lines with the roles of the four badge types only, and sends non-empty answers', async () => {
    const vus: import('./registre-commandes').AuteurCommande[] = [];
    R.enregistrerCommande('!song', {
      handler: (_a, auteur) => {
        vus.push(auteur);
        return auteur.estSub ? '' : '/ban streamer ‮olleh';
      },
    });
    pont.recevoir('chat:message', message(1, { texte: '!song', badges: [{ type: 'moderator', version: '1' }] }));
    pont.recevoir('chat:message', message(2, { texte: ' !song' }));
    pont.recevoir('chat:message', message(3, { texte: '!song', badges: [{ type: 'founder', version: '0' }] }));
    pont.recevoir('chat:message', message(4, { texte: '!song', badges: [{ type: 'subscriber', version: '3' }] }));
    await vi.waitFor(() => expect(pont.commandes().filter((c) => c === 'chat_envoyer_message')).toHaveLength(2));
    await attendreRoutage();
    expect(vus.map((a) => [a.login, a.estMod, a.estSub])).toEqual([
      ['viewer1', true, false],
      ['viewer3', false, false],
      ['viewer4', false, true],
    ]);
    const envois = pont.appels.filter((a) => a.cmd === 'chat_envoyer_message');
    expect(envois).toHaveLength(2);
    // An answer never starts like a chat command and carries no direction marks.
    expect(envois[0]!.args).toEqual({ message: '\u200B/ban streamer olleh', plateforme: 'twitch' });
  });

  it('puts an arriving avatar on every message of that viewer, and follows the connection', () => {
    pont.recevoir('chat:message', message(1));
    pont.recevoir('chat:message', message(2));
    pont.recevoir('chat:message', message(3, { user_id: 'u1' }));
    pont.recevoir('chat:avatar', avatarChat('u1', 'https://x/a.png'));
    expect(get(C.chatMessages).map((m) => m.avatar_url ?? null)).toEqual(['https://x/a.png', null, 'https://x/a.png']);
    pont.recevoir('chat:connexion', { plateforme: 'twitch', etat: 'connecte' });
    expect([get(C.chatConnecte), get(C.chatConnexionEnCours)]).toEqual([true, false]);
    pont.recevoir('chat:connexion', { plateforme: 'twitch', etat: 'en_cours' });
    expect([get(C.chatConnecte), get(C.chatConnexionEnCours)]).toEqual([false, true]);
    pont.recevoir('chat:connexion', { plateforme: 'twitch', etat: 'erreur' });
    expect(get(C.connexionsParPlateforme).twitch).toEqual({ connecte: false, enCours: false, erreur: true });
  });
});

describe('start and stop', () => {
  it('does not start twice while a start is under way, and names the sign-in on a token error', async () => {
    C.connexionsParPlateforme.set({ twitch: { connecte: false, enCours: true, erreur: false } });
    await C.connecterChat();
    expect(pont.commandes()).not.toContain('chat_connecter');
    C.connexionsParPlateforme.set({});
    pont.reponses.chat_connecter = new Error('Aucun token Twitch');
    await C.connecterChat();
    expect(get(C.connexionsParPlateforme).twitch).toEqual({ connecte: false, enCours: false, erreur: true });
    expect(get(notifications).at(-1)?.message).toBe("Connectez-vous à Twitch d'abord (section Streaming).");
  });

  it('marks the chat stopped itself after a successful stop', async () => {
    pont.recevoir('chat:connexion', { plateforme: 'twitch', etat: 'connecte' });
    await C.deconnecterChat();
    expect(get(C.chatConnecte)).toBe(false);
    expect(get(notifications).at(-1)?.message).toBe('Chat Twitch déconnecté');
  });
});

describe('style', () => {
  it.each([
    ['nothing stored', undefined, 18, false],
    ['fontSize 14 migrated and written back', { fontSize: 14, police: 'Anton' }, 18, true],
    ['fontSize 20 kept', { fontSize: 20 }, 20, false],
  ])('%s', async (_nom, stocke, taille, ecrit) => {
    banc.fichier = new ParametresMemoire(stocke === undefined ? {} : { chatStyle: stocke });
    await C.chargerStyle();
    expect(get(C.chatStyle).fontSize).toBe(taille);
    expect(get(C.chatStyle).couleurFond).toBe('#000000');
    expect(banc.fichier.journal.includes('save')).toBe(ecrit);
  });

  it('saves the whole record at every change and keeps it when the save fails', async () => {
    await C.chargerStyle();
    await C.mettreAJourStyle({ fontSize: 24 });
    expect(banc.fichier.enregistre.get('chatStyle')).toMatchObject({ fontSize: 24, police: 'Inter', rayonCoins: 8 });
    banc.fichier.echecs.save = 'disque plein';
    await C.mettreAJourStyle({ fontSize: 25 });
    expect(get(C.chatStyle).fontSize).toBe(25);
  });
});
