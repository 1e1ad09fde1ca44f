// Finishes what an earlier run of the installation left unfinished, from its record: the steps it
// still owes, in their order, before the run does anything of its own.
#pragma once

class Installer;
class MicroUpdateManager;
class Repository;

class OpenWorkFinisher {
public:
    // The patch manager may be null (the patch step is then left to the run's own).
    OpenWorkFinisher(Installer* installer, Repository* repository, MicroUpdateManager* patches);

    // For a run that changes the system: says in one line what an earlier run left and takes the
    // steps it owes. True when there was a record, whatever was left of it.
    bool finish();
    // For a run that changes nothing: says in one line that the next installation finishes what an
    // earlier run left; changes nothing.
    static void tellPending();

private:
    Installer* installer;
    Repository* repository;
    MicroUpdateManager* patches;
};
