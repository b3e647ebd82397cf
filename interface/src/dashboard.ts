import { mount } from 'svelte';
import App from './App.svelte';
import './lib/base/styles';
import { installerTextes } from './lib/base/textes';
import { TEXTES } from './textes';
import './lib/base/styles/tableau-de-bord.css';
import { appliquerThemeInitial } from './lib/features/preferences/theme';

// The first frame is painted in the last theme used, before the settings file can be read.
appliquerThemeInitial();

installerTextes(TEXTES);

const cible = document.getElementById('app');
if (!cible) throw new Error('#app introuvable');
export default mount(App, { target: cible });
