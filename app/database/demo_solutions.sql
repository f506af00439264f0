-- A student's first solutions, entered through the student's own views. Run as that student.

insert into rozwiazania (roz_zadanie, roz_tresc, roz_wynik, roz_pr_id, roz_za_id, roz_zad_id)
  values ('ZAD1', 'Schemat biblioteki', 'Schemat w trzeciej postaci normalnej.', 1, 1, 1);
insert into pliki_rozwiazan (plr_roz_zadanie, plr_nazwa_pliku, plr_tresc, plr_uwagi)
  values ('ZAD1', 'schemat.sql',
          'create table czytelnicy (id number primary key, nazwisko varchar2(60));',
          'Pierwsza wersja');
insert into rozwiazania (roz_zadanie, roz_tresc, roz_pr_id, roz_za_id, roz_zad_id)
  values ('ZAD2', 'Zapytania z grupowaniem', 1, 2, 2);

commit;
