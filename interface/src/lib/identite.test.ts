import { describe, expect, it } from 'vitest';
import { mount, unmount } from 'svelte';
import App from '../App.svelte';

describe('App', () => {
  it('shows the program name and version', () => {
    const cible = document.createElement('div');
    const app = mount(App, { target: cible });
    expect(cible.textContent).toContain('QIV Dashboard');
    expect(cible.textContent).toContain('1.8.1');
    unmount(app);
  });
});
