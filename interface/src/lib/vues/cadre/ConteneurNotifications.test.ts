import { flushSync, mount, unmount } from 'svelte';
import { get } from 'svelte/store';
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { langueStore } from '../../base/textes';
import { fermerNotification, notifications, notifier, notifierErreur } from '../../base/notifications';
import { sansWebAnimations } from '../../test/animations';
import ConteneurNotifications from './ConteneurNotifications.svelte';

beforeAll(sansWebAnimations);

let cible: HTMLElement;
let composant: ReturnType<typeof mount>;

beforeEach(() => {
  notifications.set([]);
  langueStore.set('en');
  cible = document.createElement('div');
  document.body.append(cible);
  composant = mount(ConteneurNotifications, { target: cible });
});
afterEach(() => {
  unmount(composant);
  cible.remove();
});

describe('ConteneurNotifications', () => {
  it('renders nothing while the list is empty', () => {
    expect(cible.querySelector('.conteneur-notifications')).toBeNull();
  });

  it('shows rows oldest first as text, each with its kind and a labelled close button', () => {
    notifier('<b>premier</b>', 'succes', 0);
    notifierErreur('second', 0);
    flushSync();
    const lignes = [...cible.querySelectorAll('.notification')];
    expect(lignes.map((l) => l.querySelector('.message')?.textContent)).toEqual(['<b>premier</b>', 'second']);
    expect(cible.querySelector('b')).toBeNull();
    expect(lignes[0].classList).toContain('type-succes');
    expect(lignes[1].classList).toContain('type-erreur');
    expect(lignes[0].querySelector('button')?.getAttribute('aria-label')).toBe('Close');
    langueStore.set('fr');
    flushSync();
    expect(lignes[0].querySelector('button')?.getAttribute('aria-label')).toBe('Fermer');
  });

  it('closes the row whose button is pressed', () => {
    const a = notifier('a', 'info', 0);
    const b = notifier('b', 'info', 0);
    flushSync();
    cible.querySelectorAll<HTMLButtonElement>('.fermer')[0].click();
    flushSync();
    expect(get(notifications).map((n) => n.id)).toEqual([b]);
    fermerNotification(a);
  });
});
