// The waiting screen as the dashboard runs it (on or off, paused, the countdown, its settings and the
// places of its title and timer). The waiting-screen feature drives it; the broadcast page draws it.
import { writable } from 'svelte/store';
import { ecranAttenteInitial, type EtatEcranAttente } from './overlays-diffusion';

export const ecranAttenteStore = writable<EtatEcranAttente>(ecranAttenteInitial());
