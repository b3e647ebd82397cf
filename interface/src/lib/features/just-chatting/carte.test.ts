import { flushSync, mount, unmount } from 'svelte';
import { get } from 'svelte/store';
import { afterEach, expect, it, vi } from 'vitest';
import JustChatting from './JustChatting.svelte';
import { langueStore } from '../../base/textes';
import { desactiverJustChatting, justChattingStore } from './store';
import { notifications } from '../../base/notifications';
import * as S from '../scenes/store';

let monte: ReturnType<typeof mount> | null = null;
afterEach(async () => {
  desactiverJustChatting();
  if (monte) await unmount(monte);
  monte = null;
  S.scenesStore.set(S.etatInitial());
  notifications.set([]);
  langueStore.set('en');
  vi.useRealTimers();
});

it('is refused without a camera or a chat, toggles with one, and keeps an emptied title field empty', () => {
  vi.useFakeTimers();
  S.ajouterWidget('media');
  monte = mount(JustChatting, { target: document.body });
  flushSync();
  const bouton = document.querySelector('.basculer') as HTMLButtonElement;
  expect([bouton.disabled, document.querySelector('.avertissement') !== null]).toEqual([true, true]);
  expect(document.querySelector('.badges')!.textContent).toContain('✗');

  S.ajouterWidget('chat');
  flushSync();
  expect(bouton.disabled).toBe(false);
  bouton.click();
  flushSync();
  expect(get(justChattingStore).justChattingActif).toBe(true);
  expect(get(notifications).map((n) => [n.type, n.duree])).toEqual([['succes', 2000]]);
  bouton.click();
  flushSync();
  expect(get(notifications).map((n) => [n.type, n.duree])).toEqual([['succes', 2000], ['info', 2000]]);

  const titre = document.querySelector('.titre') as HTMLInputElement;
  titre.value = '';
  titre.dispatchEvent(new Event('input', { bubbles: true }));
  flushSync();
  expect([titre.value, get(justChattingStore).titrePersonnalise]).toEqual(['', 'Tessaron']);
});

it('asks for a camera or a chat, either one being enough, and says so in French', () => {
  langueStore.set('fr');
  S.ajouterWidget('media');
  monte = mount(JustChatting, { target: document.body });
  flushSync();
  expect(document.querySelector('.avertissement')?.textContent).toBe(
    'Ajoute un widget caméra et/ou un widget chat à ta scène pour utiliser ce mode.',
  );
  S.ajouterWidget('camera');
  flushSync();
  expect(document.querySelector('.avertissement')).toBeNull();
  (document.querySelector('.basculer') as HTMLButtonElement).click();
  flushSync();
  expect(get(notifications).map((n) => n.message)).toEqual(['Mode Just Chatting activé']);
});
