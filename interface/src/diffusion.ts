import { mount } from 'svelte';
import Diffusion from './Diffusion.svelte';
import './lib/base/styles';
import { installerTextes } from './lib/base/textes';
import { TEXTES } from './textes';

installerTextes(TEXTES);

const cible = document.getElementById('app');
if (!cible) throw new Error('#app introuvable');
export default mount(Diffusion, { target: cible });
